#pragma once
// The controller of the object's animator, by direction.

#include "Game/Effects/RotatedAsset.h"
#include "engine/anim/AnimatorController.h"

using RotatedAnimatorBase = RotatedAsset<std::shared_ptr<engine::AnimatorController>>;

class RotatedAnimator : public RotatedAnimatorBase {
    RONDO_OBJECT(RotatedAnimator, RotatedAnimatorBase)
protected:
    void ApplyDirection(engine::GameObject& object, Direction direction) const override;
};
