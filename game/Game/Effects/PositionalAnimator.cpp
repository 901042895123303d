/*
 * Gives the object's Animator the controller for its axis; an object without an Animator is left
 * alone.
 */
#include "Game/Effects/PositionalAnimator.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

void PositionalAnimator::ApplyHorizontal(engine::GameObject& object, bool horizontal) const {
    if (auto* a = object.GetComponent<engine::Animator>()) a->SetController(GetAsset(horizontal));
}

RONDO_REGISTER(PositionalAnimator);
