#pragma once
// The controller of the object's animator, by colour.

#include "Game/Effects/ColoredAsset.h"
#include "engine/anim/AnimatorController.h"

using ColoredAnimatorBase = ColoredAsset<std::shared_ptr<engine::AnimatorController>>;

class ColoredAnimator : public ColoredAnimatorBase {
    RONDO_OBJECT(ColoredAnimator, ColoredAnimatorBase)
protected:
    void ApplyColor(engine::GameObject& object, ColorType color) const override;
};
