#pragma once
// The DSP clock: the number of audio frames the mixer has produced, read as seconds. The audio
// thread (or, headless, the main loop) advances it; everyone else only reads it.

#include <atomic>
#include <cstdint>

namespace engine {

class DspClock {
public:
    // Seconds of audio mixed so far: frames / sampleRate.
    static double time() { return static_cast<double>(frames()) / sampleRate(); }
    static int64_t frames() { return _frames.load(std::memory_order_acquire); }
    static int sampleRate() { return _sampleRate.load(std::memory_order_relaxed); }

    // Audio side.
    static void Reset(int sampleRate) {
        _sampleRate.store(sampleRate > 0 ? sampleRate : 48000, std::memory_order_relaxed);
        _frames.store(0, std::memory_order_release);
    }
    static void Advance(int64_t count) { _frames.fetch_add(count, std::memory_order_acq_rel); }

private:
    static inline std::atomic<int64_t> _frames{0};
    static inline std::atomic<int> _sampleRate{48000};
};

}  // namespace engine
