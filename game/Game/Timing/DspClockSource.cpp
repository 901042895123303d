#include "Game/Timing/DspClockSource.h"

#include "engine/core/DspClock.h"
#include "engine/core/VisualClock.h"

double DspClockSource::Now() {
    return _override ? _override->Clock() : engine::DspClock::time();
}

void DspClockSource::Override(const IClock<double>* clock) {
    _override = clock;
}

double DspClockSource::VisualNow() {
    return engine::VisualClock::FromDsp(Now());
}
