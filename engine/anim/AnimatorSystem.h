#pragma once
// Advances every enabled animator once per frame, after Update and routines: by the scaled
// frame time, or by the unscaled one for animators in UnscaledTime mode.

#include <vector>

#include "engine/core/EngineSystem.h"

namespace engine {

class Animator;

class AnimatorSystem : public EngineSystem {
public:
    // The engine's animator system. Installed with the engine's modules; an engine started
    // without modules (unit tests of other facilities) gets one with its first animator.
    static AnimatorSystem& Of(Engine& engine);

    void Add(Animator& animator);
    void Remove(Animator& animator);

    void OnAfterUpdate() override;

private:
    std::vector<Animator*> _animators;  // enable order; null where one left during an update
    bool _updating = false;
    bool _holes = false;
};

}  // namespace engine
