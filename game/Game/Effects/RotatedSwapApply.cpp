/*
 * Forwards the direction to the object's RotatedSwap, which remembers it; an object without one is
 * left unchanged.
 */
#include "Game/Effects/RotatedSwapApply.h"

#include "Game/Effects/RotatedSwap.h"
#include "engine/core/GameObject.h"

void RotatedSwapApply::ApplyDirection(engine::GameObject& object, Direction direction) const {
    if (auto* swap = object.GetComponent<RotatedSwap>()) swap->ApplyDirection(direction);
}

RONDO_REGISTER(RotatedSwapApply);
