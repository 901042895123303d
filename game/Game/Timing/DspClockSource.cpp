#include "Game/Timing/DspClockSource.h"

#include "engine/core/DspClock.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

double DspClockSource::Now() {
    if (_override) return _override->Clock();
    return engine::Engine::HasCurrent() ? engine::Time::dspTime() : engine::DspClock::time();
}

double DspClockSource::MixerNow() {
    if (_override) return _override->Clock();
    return engine::DspClock::MixerNow();
}

void DspClockSource::Override(const IClock<double>* clock) {
    _override = clock;
}
