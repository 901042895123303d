/*
 * Passes the controller set chosen for a colour to the object's RotatedSwap; an object without one
 * is left alone.
 */
#include "Game/Effects/ColoredRotatedAnimator.h"
#include "Game/Effects/RotatedSwap.h"
#include "engine/core/GameObject.h"

void ColoredRotatedAnimator::ApplyColor(engine::GameObject& object, ColorType color) const {
    if (auto* s = object.GetComponent<RotatedSwap>()) s->SetAnimator(GetAsset(color));
}

RONDO_REGISTER(ColoredRotatedAnimator);
