/*
 * Binds a state callback object to the animator that calls it. Enter and exit both record the
 * layer and pass the animator on, which triggers Initialize only when it differs from the stored
 * one.
 */
#include "Game/Audio/InitializedBehavior.h"

#include "engine/core/Log.h"

engine::Animator* InitializedBehavior::animator() const {
    engine::Animator* a = _animator.get();
    if (!a) engine::Debug::LogError(UNASSIGNED_MESSAGE);
    return a;
}

void InitializedBehavior::SetAnimator(engine::Animator& value) {
    if (_animator.get() == &value) return;
    _animator = value;
    // Runs after the store, so Initialize can already read animator().
    Initialize();
}

void InitializedBehavior::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&,
                                       int layerIndex) {
    // Stored first, so that an Initialize triggered by the next call sees the current layer.
    _layerIndex = layerIndex;
    SetAnimator(animator);
}

void InitializedBehavior::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&,
                                      int layerIndex) {
    _layerIndex = layerIndex;
    SetAnimator(animator);
}
