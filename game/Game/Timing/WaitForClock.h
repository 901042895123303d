#pragma once
// A routine wait that ends once a clock reaches a target value:
//   co_await WaitForClock<double>(config->metronome, collisionClock);

#include "Game/Timing/IClock.h"
#include "engine/core/Routine.h"

template <class T>
class WaitForClock final : public engine::CustomYieldInstruction {
public:
    // `clock` is not owned and must outlive the wait.
    WaitForClock(const IClock<T>& clock, T time) : clock(&clock), time(time) {}

    // True while the clock reads below the target.
    bool keepWaiting() const override { return clock->Clock() < time; }

    const IClock<T>* clock;
    T time;
};
