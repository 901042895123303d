#pragma once
// The set of directional controllers of the object's RotatedSwap, by colour.

#include "Game/Effects/ColoredAsset.h"
#include "Game/Effects/RotatedAnimator.h"

using ColoredRotatedAnimatorBase = ColoredAsset<std::shared_ptr<RotatedAnimator>>;

class ColoredRotatedAnimator : public ColoredRotatedAnimatorBase {
    RONDO_OBJECT(ColoredRotatedAnimator, ColoredRotatedAnimatorBase)
protected:
    void ApplyColor(engine::GameObject& object, ColorType color) const override;
};
