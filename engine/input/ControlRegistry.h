#pragma once
// The controls the player can press now, and the trace of where they are. Every frame, after
// LateUpdate (once cameras and layouts have moved), each control that appeared, went, moved or
// changed its label writes one line:
//
//   {"kind":"control","name":"Resume","label":"Continue","rect":[x,y,w,h],"shown":true}
//
// (screen pixels, top-left corner, y down; the name is the control's object's). A control is
// shown while it is enabled and its rectangle overlaps the screen. Going is told at once; one
// that appears or moves (a camera slide, a layout) is reported where it comes to rest, in the
// first frame it stays put, so every rectangle traced can be aimed at. Scripted input aims at a
// control by name through the rectangle traced here.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"

namespace engine {

class ControlRegistry final : public EngineSystem {
public:
    ControlRegistry();
    ~ControlRegistry() override;

    // The running engine's registry, or nullptr.
    static ControlRegistry* Current();

    // `owner`, a component that is also an IControl, was enabled / is being disabled (or
    // destroyed). Controls call them from OnEnable and OnDisable.
    static void Add(Behaviour& owner);
    static void Remove(Behaviour& owner);

    // The rectangle last traced for the one shown control called `name`, while it still stands
    // there. False when none is shown, it is on the move, or more than one shown control has
    // that name; `shownWithName` (when given) tells how many have it.
    bool Find(std::string_view name, Rect& rect, int* shownWithName = nullptr) const;
    // Keeps the rectangles up to date without a trace file (scripted input asks for it).
    void Track() { _track = true; }

    void OnRender() override;
    void OnShutdown() override { _entries.clear(); }

private:
    struct Entry {
        Ref<Behaviour> owner;
        std::string name, label;  // as traced
        Rect rect;                // as traced
        Rect seen;                // last frame's
        bool shown = false;       // as traced
        bool standing = false;    // this frame's rectangle is last frame's
    };
    static void Update(Entry& e);
    static void Write(const Entry& e);

    std::vector<Entry> _entries;
    bool _track = false;
};

}  // namespace engine
