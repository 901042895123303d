#include "engine/core/DspClock.h"

#include <algorithm>
#include <chrono>

namespace engine {

namespace {
// How fast the offset may fall when the device plays slower than the wall clock says. Real
// devices drift by well under 0.1 %; 0.2 % also lets the estimate settle after an underrun.
constexpr double OFFSET_DRIFT_PER_SECOND = 0.002;
// A device asks for its first blocks in a burst and starts playing when it has them: no dropout
// is judged before this many blocks.
constexpr int PRIMING_BLOCKS = 16;
}  // namespace

void DspClock::Reset(int sampleRate) {
    _sampleRate.store(sampleRate > 0 ? sampleRate : DEFAULT_SAMPLE_RATE, std::memory_order_relaxed);
    _frames.store(0, std::memory_order_release);
    _anchored.store(false, std::memory_order_release);
    _held.store(false, std::memory_order_release);
    _offset.store(0, std::memory_order_release);
    _filtered = _lastAnchorWall = _queueEnd = 0;
    _lastEstimate = 0;
    _blocksSinceReset = 0;
    _underruns.store(0, std::memory_order_release);
    for (int i = 0; i < UNDERRUN_RING; ++i) {
        _underrunDsp[i].store(0, std::memory_order_relaxed);
        _underrunGap[i].store(0, std::memory_order_relaxed);
    }
}

double DspClock::WallSeconds() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

void DspClock::Anchor(int blockFrames, double wall) {
    const double mixed = time();
    const double block = static_cast<double>(blockFrames) / sampleRate();
    if (!_anchored.load(std::memory_order_relaxed) || held()) {
        // The device holds what it was given plus about one buffer of its own.
        _queueEnd = wall + 2 * block;
        _blocksSinceReset = 0;
    } else if (++_blocksSinceReset <= PRIMING_BLOCKS) {
        _queueEnd = std::max(_queueEnd + block, wall + 2 * block);
    } else if (wall > _queueEnd) {
        // Everything handed over had played before this block was ready: a dropout.
        NoteUnderrun(mixed - block, wall - _queueEnd);
        _queueEnd = wall + 2 * block;
    } else {
        _queueEnd += block;
    }
    Reanchor(wall);
}

void DspClock::Reanchor(double wall) {
    // The block just mixed would have been mixed at wall time `wall` - offset at the earliest:
    // a block is never made before the device asks, so the largest offset seen lately is the
    // device's own pace and a smaller one a block that came late.
    const double offset = time() - wall;
    if (!_anchored.load(std::memory_order_relaxed) || held())
        _filtered = offset;
    else
        _filtered =
            std::max(offset, _filtered - OFFSET_DRIFT_PER_SECOND * (wall - _lastAnchorWall));
    _lastAnchorWall = wall;
    _offset.store(_filtered, std::memory_order_release);
    _held.store(false, std::memory_order_release);
    _anchored.store(true, std::memory_order_release);
}

void DspClock::NoteUnderrun(double dsp, double gap) {
    const uint64_t n = _underruns.load(std::memory_order_relaxed);
    _underrunDsp[n % UNDERRUN_RING].store(dsp, std::memory_order_relaxed);
    _underrunGap[n % UNDERRUN_RING].store(gap, std::memory_order_relaxed);
    _underruns.store(n + 1, std::memory_order_release);
}

double DspClock::Estimate(double wall) {
    const double estimate = held() ? _lastEstimate : wall + _offset.load(std::memory_order_acquire);
    _lastEstimate = std::max({_lastEstimate, estimate, time()});
    return _lastEstimate;
}

}  // namespace engine
