#pragma once
// What is drawn runs behind the DSP clock by the time the sound takes to reach the player: the
// output device's own latency (where the audio backend reports it) plus the player's calibrated
// offset. Notes stay scheduled on the DSP clock, sample-exact; only pictures that follow musical
// instants (lit goals, note flashes, beat animations) read the shifted clock.

#include <atomic>

namespace engine {

class VisualClock {
public:
    // Seconds what is drawn lags the DSP clock: device latency plus the player's offset.
    static double offset() { return deviceLatency() + playerOffset(); }
    // The drawn instant for DSP time `dspTime`.
    static double FromDsp(double dspTime) { return dspTime - offset(); }

    // The player's calibrated offset (may be negative: a device that reports too much).
    static double playerOffset() { return _player.load(std::memory_order_relaxed); }
    static void SetPlayerOffset(double seconds);
    // What the output device reports of its own latency; 0 headless and where nothing is known.
    static double deviceLatency() { return _device.load(std::memory_order_relaxed); }
    static void SetDeviceLatency(double seconds);

    // The largest offset either part may hold, in seconds; values beyond are clamped.
    static constexpr double MAX_OFFSET = 0.5;

private:
    static inline std::atomic<double> _player{0};
    static inline std::atomic<double> _device{0};
};

}  // namespace engine
