/*
 * Keeps plain pointers to the registered animators and advances them after each update. Callbacks
 * may add or remove animators during the pass, so removal then leaves a null entry that is erased
 * once the loop has ended.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

RONDO_ENGINE_MODULE(anim, 40, [](Engine& e) {
    if (!e.GetSystem<AnimatorSystem>()) e.AddSystem<AnimatorSystem>();
});

AnimatorSystem& AnimatorSystem::Of(Engine& engine) {
    if (auto* s = engine.GetSystem<AnimatorSystem>()) return *s;
    return engine.AddSystem<AnimatorSystem>();
}

void AnimatorSystem::Add(Animator& animator) {
    if (std::find(_animators.begin(), _animators.end(), &animator) != _animators.end()) return;
    _animators.push_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
    auto it = std::find(_animators.begin(), _animators.end(), &animator);
    if (it == _animators.end()) return;
    // Erasing here would shift later entries under the running loop, which would skip one and
    // index past the end.
    if (_updating) {
        *it = nullptr;
        _holes = true;
    } else {
        _animators.erase(it);
    }
}

void AnimatorSystem::OnAfterUpdate() {
    const double scaled = Time::deltaTime();
    const double unscaled = Time::unscaledDeltaTime();
    _updating = true;
    // Animators enabled by a callback during this pass start with the next frame.
    const size_t n = _animators.size();
    // Goes by index because Add may reallocate the vector during the pass, which would invalidate
    // iterators.
    for (size_t i = 0; i < n; ++i) {
        Animator* a = _animators[i];
        if (!a) continue;
        a->Advance(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
    }
    _updating = false;
    if (_holes) std::erase(_animators, nullptr);
    _holes = false;
}

}  // namespace engine
