#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

namespace engine {

void Engine::Frame(double realDelta) {
    clock.frameCount++;
    clock.realtime += realDelta;
    clock.unscaledDeltaTime = std::min(realDelta, clock.maximumDeltaTime);
    clock.deltaTime = clock.unscaledDeltaTime * clock.timeScale;
    clock.unscaledTime += clock.unscaledDeltaTime;
    double frameTime = clock.time + clock.deltaTime;

    RunScenes();
    for (auto& s : _systems) s->OnFrameStart();

    // Fixed steps catch the fixed clock up with the frame's scaled time.
    const double step = clock.fixedDeltaTime;
    double savedTime = clock.time;
    while (clock.fixedTime + step <= frameTime + 1e-9) {
        RunPendingStarts();
        clock.fixedTime += step;
        clock.inFixedStep = true;
        clock.time = clock.fixedTime;
        double savedDelta = clock.deltaTime;
        clock.deltaTime = step;
        size_t n = _behaviours.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = _behaviours[i];
            if (b && b->_started && b->isActiveAndEnabled()) b->FixedUpdate();
        }
        for (auto& s : _systems) s->OnFixedStep();
        clock.deltaTime = savedDelta;
        clock.inFixedStep = false;
    }
    (void)savedTime;
    clock.time = frameTime;

    RunPendingStarts();
    size_t n = _behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = _behaviours[i];
        if (b && b->_started && b->isActiveAndEnabled()) b->Update();
    }
    ResumeRoutines();
    for (auto& s : _systems) s->OnAfterUpdate();
    n = _behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = _behaviours[i];
        if (b && b->_started && b->isActiveAndEnabled()) b->LateUpdate();
    }
    for (auto& s : _systems) s->OnRender();
    FlushDestroyed();
    for (auto& s : _systems) s->OnFrameEnd();

    Trace::Flush();

    if (_behavioursDirty) {
        std::erase(_behaviours, nullptr);
        for (size_t i = 0; i < _behaviours.size(); ++i) _behaviours[i]->_slot = static_cast<int>(i);
        _behavioursDirty = false;
    }
}

void Engine::RunFrames(long long count) {
    double dt = 1.0 / _options.fps;
    for (long long i = 0; i < count && !app.quit; ++i) Frame(dt);
}

void Engine::RunPendingStarts() {
    if (_pendingStart.empty()) return;
    // Starts may enable more behaviours; those run in this pass too.
    for (size_t i = 0; i < _pendingStart.size(); ++i) {
        Behaviour* b = _pendingStart[i].get();
        if (!b || b->_started) continue;
        if (!b->isActiveAndEnabled()) continue;  // starts when it is next enabled
        b->_started = true;
        b->Start();
    }
    _pendingStart.clear();
}

void Engine::RegisterBehaviour(Behaviour& b) {
    if (b._slot >= 0) return;
    b._slot = static_cast<int>(_behaviours.size());
    _behaviours.push_back(&b);
}

void Engine::UnregisterBehaviour(Behaviour& b) {
    if (b._slot < 0) return;
    if (static_cast<size_t>(b._slot) < _behaviours.size() && _behaviours[static_cast<size_t>(b._slot)] == &b)
        _behaviours[static_cast<size_t>(b._slot)] = nullptr;
    b._slot = -1;
    _behavioursDirty = true;
    StopRoutines(b);
}

void Engine::NotifyLayerChanged(GameObject& go) {
    for (auto& s : _systems) s->OnLayerChanged(go);
}

void Engine::SetFocus(bool focused) {
    app.focused = focused;
    for (size_t i = 0; i < _behaviours.size(); ++i)
        if (Behaviour* b = _behaviours[i]; b && b->isActiveAndEnabled()) b->OnApplicationFocus(focused);
    focusChanged.Invoke(focused);
}

void Engine::SetPause(bool paused) {
    app.paused = paused;
    for (size_t i = 0; i < _behaviours.size(); ++i)
        if (Behaviour* b = _behaviours[i]; b && b->isActiveAndEnabled()) b->OnApplicationPause(paused);
    pauseChanged.Invoke(paused);
}

}  // namespace engine
