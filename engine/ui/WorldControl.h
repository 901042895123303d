#pragma once
// A control in the world (the title's Play, a level's next control): its rectangle is the screen
// rectangle of its object's colliders through the main camera, its label the text of `label`
// (none: a TextMesh on its object or under it). Controls of the game derive from it; one that
// overrides OnEnable or OnDisable calls these.

#include "engine/core/Behaviour.h"
#include "engine/input/IControl.h"
#include "engine/render/TextMesh.h"

namespace engine {

class WorldControl : public Behaviour, public IControl {
    RONDO_OBJECT(WorldControl, Behaviour)
public:
    Ref<TextMesh> label;

    void OnEnable() override;
    void OnDisable() override;
    std::string_view ControlLabel() const override;
    bool ControlRect(Rect& screen) const override;
    // The screen rectangle of the enabled colliders on `object`; false when it has none.
    static bool ColliderRect(const GameObject& object, Rect& screen);

    static void Reflect(TypeBuilder& t);
};

}  // namespace engine
