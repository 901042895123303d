/*
 * Gives the object's Animator the controller for its direction; a combined direction sets a null
 * controller.
 */
#include "Game/Effects/RotatedAnimator.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

void RotatedAnimator::ApplyDirection(engine::GameObject& object, Direction direction) const {
    if (auto* a = object.GetComponent<engine::Animator>()) a->SetController(GetAsset(direction));
}

RONDO_REGISTER(RotatedAnimator);
