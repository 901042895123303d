/*
 * Reads and adjusts the running engine's clock for game code. Every function goes through
 * EngineCore::Current() and keeps no state of its own, so a value stored by a setter is what the
 * matching getter returns next. The setters ignore NaN and infinity, then limit what is left.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineInternal.h"

namespace engine {

double Time::time() {
    return EngineCore::Current().clock.time;
}
double Time::unscaledTime() {
    return EngineCore::Current().clock.unscaledTime;
}
double Time::deltaTime() {
    return EngineCore::Current().clock.deltaTime;
}
double Time::unscaledDeltaTime() {
    return EngineCore::Current().clock.unscaledDeltaTime;
}
double Time::fixedTime() {
    return EngineCore::Current().clock.fixedTime;
}
double Time::fixedDeltaTime() {
    return EngineCore::Current().clock.fixedDeltaTime;
}
void Time::SetFixedDeltaTime(double seconds) {
    // Zero and negative steps leave the old step in place instead of being raised to
    // MIN_FIXED_STEP.
    if (std::isfinite(seconds) && seconds > 0)
        EngineCore::Current().clock.fixedDeltaTime =
            std::clamp(seconds, ProjectSettings::MIN_FIXED_STEP, ProjectSettings::MAX_FIXED_STEP);
}
double Time::timeScale() {
    return EngineCore::Current().clock.timeScale;
}
void Time::SetTimeScale(double scale) {
    // A scale of -1 becomes 0 and 250 becomes 100. NaN would pass through clamp unchanged, hence
    // the check.
    if (std::isfinite(scale))
        EngineCore::Current().clock.timeScale = std::clamp(scale, 0.0, Time::MAX_TIME_SCALE);
}
double Time::maximumDeltaTime() {
    return EngineCore::Current().clock.maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(double seconds) {
    // Only the top is limited: 25 is stored as 10, while 0.001 is stored as given.
    if (std::isfinite(seconds) && seconds > 0)
        EngineCore::Current().clock.maximumDeltaTime = std::min(seconds, 10.0);
}
long long Time::frameCount() {
    return EngineCore::Current().clock.frameCount;
}
double Time::realtimeSinceStartup() {
    return EngineCore::Current().clock.realtime;
}
bool Time::inFixedTimeStep() {
    return EngineCore::Current().clock.inFixedStep;
}
double Time::dspTime() {
    const EngineCore::Clock& c = EngineCore::Current().clock;
    return c.inFixedStep ? c.stepDsp : c.frameDsp;
}

}  // namespace engine
