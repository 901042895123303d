/*
 * Stores the two parts of the drawing delay, turning non-finite values into 0 and limiting the
 * rest.
 */
#include "engine/core/VisualClock.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
double Clamped(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    return std::clamp(seconds, -VisualClock::MAX_OFFSET, VisualClock::MAX_OFFSET);
}
}  // namespace

void VisualClock::SetPlayerOffset(double seconds) {
    _player.store(Clamped(seconds), std::memory_order_relaxed);
}

void VisualClock::SetDeviceLatency(double seconds) {
    // Latency cannot be negative: -0.2 is stored as 0.
    _device.store(std::clamp(Clamped(seconds), 0.0, MAX_OFFSET), std::memory_order_relaxed);
}

}  // namespace engine
