#pragma once
// A state callback that learns its state machine and layer from the callbacks themselves and
// initialises itself on the first one that reaches it (and again if another state machine calls
// it). Subclasses that override the enter or exit callback call this base first.

#include "engine/anim/Animator.h"
#include "engine/anim/StateMachineBehaviour.h"

class InitializedBehavior : public engine::StateMachineBehaviour {
    RONDO_OBJECT(InitializedBehavior, engine::StateMachineBehaviour)
public:
    static constexpr const char* UNASSIGNED_MESSAGE =
        "base's OnStateEnter/OnStateExit need to be called!";

    // The state machine of the last callback. Before any callback reached this object it is
    // null, and reading it logs UNASSIGNED_MESSAGE as an error.
    engine::Animator* animator() const;
    // Stores `value` and initialises when it is another state machine than the current one.
    void SetAnimator(engine::Animator& value);
    // The layer of the last callback, -1 before any.
    int layerIndex() const { return _layerIndex; }

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                      int layerIndex) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                     int layerIndex) override;

protected:
    virtual void Initialize() = 0;

private:
    engine::Ref<engine::Animator> _animator;
    int _layerIndex = -1;
};
