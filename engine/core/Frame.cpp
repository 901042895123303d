#include "engine/core/EngineInternal.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/DspClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

namespace engine {

void Engine::Core::Frame(double realDelta) {
    clock.frameCount++;
    clock.realtime += realDelta;
    clock.unscaledDeltaTime = std::min(realDelta, clock.maximumDeltaTime);
    clock.deltaTime = clock.unscaledDeltaTime * clock.timeScale;
    clock.unscaledTime += clock.unscaledDeltaTime;
    double frameTime = clock.time + clock.deltaTime;
    // The DSP instant this frame stands for: headless, the frame's unscaled time, which the mixer
    // reaches by the end of the frame; with a real-time output, the device's position now plus
    // the mixer lead. It never goes back, also when the device starts after the first frames.
    const bool device = DspClock::anchored();
    const double dsp =
        std::max(clock.frameInstant,
                 device ? DspClock::Estimate() + _settings.audio.mixerLead : clock.unscaledTime);
    // Steps map their fixed time onto the DSP clock by this offset (0 headless at time scale 1).
    // Headless, the frame itself reads what the mixer has reached: the end of the last frame.
    clock.dspOffset = dsp - frameTime;
    const double rate = DspClock::sampleRate();
    clock.frameDsp =
        device ? dsp : std::round((clock.unscaledTime - clock.unscaledDeltaTime) * rate) / rate;
    clock.frameInstant = dsp;

    RunScenes();
    for (auto& s : _systems) s->OnFrameStart();

    // Fixed steps catch the fixed clock up with the frame's scaled time, but no more of them
    // than the maximum frame time holds: after a longer stall the fixed clock skips ahead
    // instead of running steps for ever.
    const double step = clock.fixedDeltaTime;
    double savedTime = clock.time;
    const double scale = std::max(1.0, clock.timeScale);
    const long long maxSteps =
        std::clamp(static_cast<long long>(std::ceil(clock.maximumDeltaTime * scale / step)) + 1,
                   1LL, MAX_FIXED_STEPS);
    long long steps = 0;
    while (clock.fixedTime + step <= frameTime + 1e-9) {
        if (steps++ == maxSteps) {
            clock.fixedTime = frameTime - std::fmod(frameTime - clock.fixedTime, step);
            break;
        }
        RunPendingStarts();
        clock.fixedTime += step;
        clock.inFixedStep = true;
        clock.time = clock.fixedTime;
        // Each step sees its own instant: its fixed time mapped onto the DSP clock by the
        // frame's offset between the two, so a slow frame does not leave its steps behind.
        clock.stepDsp = clock.fixedTime + clock.dspOffset;
        double savedDelta = clock.deltaTime;
        clock.deltaTime = step;
        size_t n = _behaviours.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = _behaviours[i];
            if (b && b->_started && b->isActiveAndEnabled())
                b->Guarded("FixedUpdate", [b] { b->FixedUpdate(); });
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
        if (b && b->_started && b->isActiveAndEnabled()) b->Guarded("Update", [b] { b->Update(); });
    }
    ResumeRoutines();
    for (auto& s : _systems) s->OnAfterUpdate();
    n = _behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = _behaviours[i];
        if (b && b->_started && b->isActiveAndEnabled())
            b->Guarded("LateUpdate", [b] { b->LateUpdate(); });
    }
    for (auto& s : _systems) s->OnRender();
    FlushDestroyed();
    for (auto& s : _systems) s->OnFrameEnd();

    Trace::Flush();
    if (!Trace::error().empty()) ReportOutputError(Trace::error());

    if (_behavioursDirty) {
        std::erase(_behaviours, nullptr);
        for (size_t i = 0; i < _behaviours.size(); ++i) _behaviours[i]->_slot = static_cast<int>(i);
        _behavioursDirty = false;
    }
#ifndef NDEBUG
    for (size_t i = 0; i < _behaviours.size(); ++i)
        assert((!_behaviours[i] || _behaviours[i]->_slot == static_cast<int>(i)) &&
               "a behaviour's slot is not its place in the list");
#endif
}

void Engine::RunFrames(long long count) {
    auto& clock = _core->clock;
    double dt = 1.0 / _options.fps;
    for (long long i = 0; i < count && !_core->app.quit && _outputError.empty(); ++i) {
        double length = clock.stall > 0 ? clock.stall : dt;
        clock.stall = 0;
        Frame(length);
    }
}

void Engine::Stall(double seconds) {
    if (!(seconds > 0)) return;
    if (_options.headless)
        _core->clock.stall = seconds;
    else
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void Engine::Core::RunPendingStarts() {
    if (_pendingStart.empty()) return;
    // Starts may enable more behaviours; those run in this pass too.
    for (size_t i = 0; i < _pendingStart.size(); ++i) {
        Behaviour* b = _pendingStart[i].get();
        if (!b || b->_started) continue;
        if (!b->isActiveAndEnabled()) continue;  // starts when it is next enabled
        b->_started = true;
        b->Guarded("Start", [b] { b->Start(); });
    }
    _pendingStart.clear();
}

void Engine::Core::RegisterBehaviour(Behaviour& b) {
    if (b._slot >= 0) return;
    b._slot = static_cast<int>(_behaviours.size());
    _behaviours.push_back(&b);
}

void Engine::Core::UnregisterBehaviour(Behaviour& b) {
    if (b._slot < 0) return;
    assert(static_cast<size_t>(b._slot) < _behaviours.size() &&
           _behaviours[static_cast<size_t>(b._slot)] == &b &&
           "a registered behaviour's slot holds another one");
    if (static_cast<size_t>(b._slot) < _behaviours.size() &&
        _behaviours[static_cast<size_t>(b._slot)] == &b)
        _behaviours[static_cast<size_t>(b._slot)] = nullptr;
    b._slot = -1;
    _behavioursDirty = true;
    StopRoutines(b);
}

void Engine::Core::NotifyLayerChanged(GameObject& go) {
    for (auto& s : _systems) s->OnLayerChanged(go);
}

void Engine::Core::SetFocus(bool focused) {
    app.focused = focused;
    for (size_t i = 0; i < _behaviours.size(); ++i)
        if (Behaviour* b = _behaviours[i]; b && b->isActiveAndEnabled())
            b->Guarded("OnApplicationFocus", [b, focused] { b->OnApplicationFocus(focused); });
    focusChanged.Invoke(focused);
}

void Engine::Core::SetPause(bool paused) {
    app.paused = paused;
    for (size_t i = 0; i < _behaviours.size(); ++i)
        if (Behaviour* b = _behaviours[i]; b && b->isActiveAndEnabled())
            b->Guarded("OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
    pauseChanged.Invoke(paused);
}

}  // namespace engine
