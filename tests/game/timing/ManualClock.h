#pragma once
// A DSP clock whose "now" a test sets by hand; installed for the life of the object.

#include "Game/Timing/DspClockSource.h"
#include "Game/Timing/IClock.h"

class ManualClock final : public IClock<double> {
public:
    ManualClock() { DspClockSource::Override(this); }
    ~ManualClock() override { DspClockSource::Override(nullptr); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    double Clock() const override { return now; }
    double now = 0;
};
