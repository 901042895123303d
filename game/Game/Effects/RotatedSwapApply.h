#pragma once
// Hands a direction on to the object's RotatedSwap, which picks within the current colour's set.

#include "Game/Effects/RotatedAssetBase.h"

class RotatedSwapApply : public RotatedAssetBase {
    RONDO_OBJECT(RotatedSwapApply, RotatedAssetBase)
protected:
    void ApplyDirection(engine::GameObject& object, Direction direction) const override;
};
