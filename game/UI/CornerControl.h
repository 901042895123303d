#pragma once
// A control in the screen's top-right corner (the pause control): reports how much of the
// corner it takes, so that a level's frame keeps its board clear of it (SceneCamera).
//
//   {"type": "CornerControl"}   // beside the control's RectTransform

#include "engine/core/Behaviour.h"

class CornerControl : public engine::Behaviour {
    RONDO_OBJECT(CornerControl, engine::Behaviour)
public:
    void LateUpdate() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder& t);
};
