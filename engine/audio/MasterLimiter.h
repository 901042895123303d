#pragma once
// The master stage: a stereo-linked peak limiter at the end of the mix that keeps every output
// sample at or below its ceiling. It looks at no future frame, so it adds no latency: a note
// scheduled for frame N still sounds its first sample at frame N, only possibly quieter. The
// gain falls at once on a frame that would exceed the ceiling and recovers over the release
// time, so one loud beat does not pump the frames around it. Signal below the ceiling with the
// gain fully recovered passes unchanged, sample for sample. Allocation-free; mixing thread.

#include <cstdint>

namespace engine {

class MasterLimiter {
public:
    static constexpr float DEFAULT_CEILING_DB = -1.0f;
    static constexpr float DEFAULT_RELEASE_SECONDS = 0.15f;

    MasterLimiter() { Configure(48000); }
    void Configure(int sampleRate, float ceilingDb = DEFAULT_CEILING_DB,
                   float releaseSeconds = DEFAULT_RELEASE_SECONDS);

    // Limits `frames` interleaved stereo frames in place. A sample that is not a finite number
    // becomes silence, so one bad voice cannot poison the gain.
    void Process(float* stereo, int frames);

    float ceiling() const { return _ceiling; }
    // The gain applied to the last frame (1: no reduction).
    float gain() const { return static_cast<float>(_gain); }
    // Frames whose gain was below 1 since Configure.
    int64_t limitedFrames() const { return _limitedFrames; }
    // The lowest gain applied since Configure.
    float lowestGain() const { return _lowestGain; }

private:
    float _ceiling = 1;
    double _release = 0;  // per-frame share of the distance back to unity gain
    double _gain = 1;
    float _lowestGain = 1;
    int64_t _limitedFrames = 0;
};

}  // namespace engine
