#pragma once
// The object's local position, by direction (the zero vector for a combined direction).

#include "Game/Effects/RotatedAsset.h"

using RotatedLocalPositionBase = RotatedAsset<engine::Vector3>;

class RotatedLocalPosition : public RotatedLocalPositionBase {
    RONDO_OBJECT(RotatedLocalPosition, RotatedLocalPositionBase)
protected:
    void ApplyDirection(engine::GameObject& object, Direction direction) const override;
};
