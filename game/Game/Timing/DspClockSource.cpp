#include "Game/Timing/DspClockSource.h"

#include "engine/core/DspClock.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/VisualClock.h"

double DspClockSource::Now() {
    if (_override) return _override->Clock();
    // A fixed step reads its own instant; so does a frame with a sound device. Headless, the
    // frame reads the mixer's clock itself.
    if (!engine::Engine::HasCurrent()) return engine::DspClock::time();
    if (engine::Time::inFixedTimeStep() || engine::DspClock::anchored())
        return engine::Time::dspTime();
    return engine::DspClock::time();
}

double DspClockSource::MixerNow() {
    if (_override) return _override->Clock();
    return engine::DspClock::MixerNow();
}

void DspClockSource::Override(const IClock<double>* clock) {
    _override = clock;
}

double DspClockSource::VisualNow() {
    return engine::VisualClock::FromDsp(Now());
}
