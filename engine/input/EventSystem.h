#pragma once
// Pointer events on scene objects. For each press the raycasters, highest priority first, find
// the object under the pointer; the first raycaster with a hit decides. Handlers are looked for
// on that object and then up its parents; every enabled component of the first object that
// has one receives the event.
//
// Press: pointer down. Release: pointer up to the pressed object, click when the pointer is
// still over it and the press never became a drag, then end drag. A press that moves more than
// the drag threshold (project setting "dragThreshold", pixels) becomes a drag of the object that
// handles begin-drag, drag or end-drag; that object keeps the drag until the release, wherever
// the pointer goes.
//
// Hover: the mouse (not a touch) enters the nearest object with an enter or exit handler under
// it and exits it when it moves off, whether a button is held or not.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/PointerEventData.h"
#include "engine/input/Raycaster.h"

namespace engine {

class EventSystem {
public:
    EventSystem();

    // The running engine's event system, or nullptr (no input module installed).
    static EventSystem* current();

    // Raycasters stay until removed; remove one before it goes away.
    void AddRaycaster(IRaycaster* raycaster);
    void RemoveRaycaster(IRaycaster* raycaster);

    void PointerDown(int pointerId, Vector2 screen);
    void PointerMove(int pointerId, Vector2 screen);
    void PointerUp(int pointerId, Vector2 screen);

    // The object that takes pointer events for `hit`: the nearest one at or above it with any
    // pointer handler, else `hit` itself.
    static GameObject* HandlerObject(GameObject* hit);
    // The pointer's data (the last press while it is up), or nullptr when never seen.
    const PointerEventData* GetPointer(int pointerId) const;
    bool IsPointerPressed(int pointerId) const;

    // Two presses of one object within this many seconds count as a double click.
    static constexpr double CLICK_INTERVAL = 0.3;

private:
    struct Pointer {
        PointerEventData data;
        bool pressed = false;
        Ref<GameObject> lastPress;
        Ref<GameObject> hovered;  // the mouse only
    };
    Pointer& Get(int pointerId);
    GameObject* Raycast(PointerEventData& data);
    void UpdatePosition(PointerEventData& data, Vector2 screen);
    void ProcessDrag(PointerEventData& data);
    // Sends exit and enter when the mouse's object under it changed; `over` is the raycast hit.
    void UpdateHover(Pointer& p, GameObject* over);

    std::vector<Pointer> _pointers;
    std::vector<IRaycaster*> _raycasters;  // by priority, highest first
    std::vector<RaycastResult> _hits;      // scratch
};

}  // namespace engine
