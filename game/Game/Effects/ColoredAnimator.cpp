/*
 * Gives the object's animator the controller for the colour; an object without an animator is left
 * alone.
 */
#include "Game/Effects/ColoredAnimator.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

void ColoredAnimator::ApplyColor(engine::GameObject& object, ColorType color) const {
    if (auto* a = object.GetComponent<engine::Animator>()) a->SetController(GetAsset(color));
}

RONDO_REGISTER(ColoredAnimator);
