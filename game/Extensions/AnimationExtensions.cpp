/*
 * Walks the animator's parameter list and resets the trigger-typed ones by name hash, leaving
 * parameters of other types untouched.
 */
#include "Extensions/AnimationExtensions.h"

#include "engine/anim/Animator.h"

void AnimationExtensions::ResetAllTriggers(engine::Animator& animator) {
    for (const engine::AnimatorControllerParameter& p : animator.parameters()) {
        if (p.type == engine::AnimatorControllerParameterType::Trigger)
            animator.ResetTrigger(p.nameHash);
    }
}
