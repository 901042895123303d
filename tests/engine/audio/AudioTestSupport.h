#pragma once
// Clips with known samples and a helper that renders the mixer into a buffer, so tests read
// what would reach the speaker rather than the mixer's own bookkeeping.

#include <memory>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace audiotest {

constexpr int RATE = 48000;

// Mono clip whose every sample is `value`.
inline std::shared_ptr<engine::AudioClip> ConstantClip(int frames, float value = 0.5f) {
    return engine::AudioClip::Create(
        "constant", std::vector<float>(static_cast<size_t>(frames), value), 1, RATE);
}

// Mono clip whose sample i is (i + 1) / 1024: every position is recognisable in the output.
inline std::shared_ptr<engine::AudioClip> RampClip(int frames) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[static_cast<size_t>(i)] = static_cast<float>(i + 1) / 1024.0f;
    return engine::AudioClip::Create("ramp", std::move(s), 1, RATE);
}

// Left channel of `frames` mixed frames, mixed in blocks of at most `block`.
inline std::vector<float> Render(engine::AudioEngine& mixer, int frames, int block = 512) {
    std::vector<float> stereo(static_cast<size_t>(block) * 2);
    std::vector<float> left;
    left.reserve(static_cast<size_t>(frames));
    while (frames > 0) {
        int n = std::min(block, frames);
        mixer.Mix(stereo.data(), n);
        for (int i = 0; i < n; ++i) left.push_back(stereo[static_cast<size_t>(2 * i)]);
        frames -= n;
    }
    return left;
}

inline int FirstNonZero(const std::vector<float>& s, int from = 0) {
    for (size_t i = static_cast<size_t>(from); i < s.size(); ++i)
        if (s[i] != 0.0f) return static_cast<int>(i);
    return -1;
}

inline int LastNonZero(const std::vector<float>& s) {
    for (size_t i = s.size(); i-- > 0;)
        if (s[i] != 0.0f) return static_cast<int>(i);
    return -1;
}

}  // namespace audiotest
