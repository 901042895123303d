#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

double Time::time() {
    return Engine::Current().clock.time;
}
double Time::unscaledTime() {
    return Engine::Current().clock.unscaledTime;
}
double Time::deltaTime() {
    return Engine::Current().clock.deltaTime;
}
double Time::unscaledDeltaTime() {
    return Engine::Current().clock.unscaledDeltaTime;
}
double Time::fixedTime() {
    return Engine::Current().clock.fixedTime;
}
double Time::fixedDeltaTime() {
    return Engine::Current().clock.fixedDeltaTime;
}
void Time::SetFixedDeltaTime(double seconds) {
    if (std::isfinite(seconds) && seconds > 0)
        Engine::Current().clock.fixedDeltaTime =
            std::clamp(seconds, ProjectSettings::MIN_FIXED_STEP, ProjectSettings::MAX_FIXED_STEP);
}
double Time::timeScale() {
    return Engine::Current().clock.timeScale;
}
void Time::SetTimeScale(double scale) {
    if (std::isfinite(scale))
        Engine::Current().clock.timeScale = std::clamp(scale, 0.0, Time::MAX_TIME_SCALE);
}
double Time::maximumDeltaTime() {
    return Engine::Current().clock.maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(double seconds) {
    if (std::isfinite(seconds) && seconds > 0)
        Engine::Current().clock.maximumDeltaTime = std::min(seconds, 10.0);
}
long long Time::frameCount() {
    return Engine::Current().clock.frameCount;
}
double Time::realtimeSinceStartup() {
    return Engine::Current().clock.realtime;
}
bool Time::inFixedTimeStep() {
    return Engine::Current().clock.inFixedStep;
}
double Time::dspTime() {
    const Engine::Clock& c = Engine::Current().clock;
    return c.inFixedStep ? c.stepDsp : c.frameDsp;
}

}  // namespace engine
