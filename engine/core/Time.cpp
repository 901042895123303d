#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

double Time::time() { return Engine::Current().clock.time; }
double Time::unscaledTime() { return Engine::Current().clock.unscaledTime; }
double Time::deltaTime() { return Engine::Current().clock.deltaTime; }
double Time::unscaledDeltaTime() { return Engine::Current().clock.unscaledDeltaTime; }
double Time::fixedTime() { return Engine::Current().clock.fixedTime; }
double Time::fixedDeltaTime() { return Engine::Current().clock.fixedDeltaTime; }
void Time::SetFixedDeltaTime(double seconds) {
    if (seconds > 0) Engine::Current().clock.fixedDeltaTime = seconds;
}
double Time::timeScale() { return Engine::Current().clock.timeScale; }
void Time::SetTimeScale(double scale) { Engine::Current().clock.timeScale = std::max(0.0, scale); }
double Time::maximumDeltaTime() { return Engine::Current().clock.maximumDeltaTime; }
void Time::SetMaximumDeltaTime(double seconds) { Engine::Current().clock.maximumDeltaTime = seconds; }
long long Time::frameCount() { return Engine::Current().clock.frameCount; }
double Time::realtimeSinceStartup() { return Engine::Current().clock.realtime; }
bool Time::inFixedTimeStep() { return Engine::Current().clock.inFixedStep; }

}  // namespace engine
