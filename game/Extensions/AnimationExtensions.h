#pragma once
// Conveniences on animation state machines.

namespace engine {
class Animator;
}

class AnimationExtensions {
public:
    // Clears every trigger parameter of the animator's controller, so that a trigger set
    // before a state change cannot fire a transition afterwards.
    static void ResetAllTriggers(engine::Animator& animator);
};
