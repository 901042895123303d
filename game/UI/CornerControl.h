#pragma once
// The control in the screen's top-right corner (the pause control): reports how much of the
// corner it takes, shown or hidden, so that a level's frame keeps its board clear of it
// (SceneCamera) and does not move when the control comes and goes.
//
//   {"type": "CornerControl", "control": {"ref": 90}}   // the control's RectTransform

#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

class CornerControl : public engine::Behaviour {
    RONDO_OBJECT(CornerControl, engine::Behaviour)
public:
    engine::Ref<engine::RectTransform> control;

    void LateUpdate() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder& t);
};
