#include "engine/audio/MasterLimiter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {

namespace {
// Closer to unity than this, the gain is unity: a recovered limiter passes samples unchanged.
constexpr double UNITY_SNAP = 1e-4;  // -0.0009 dB
}  // namespace

void MasterLimiter::Configure(int sampleRate, float ceilingDb, float releaseSeconds) {
    const double rate = std::max(sampleRate, 1);
    const double db = std::isfinite(ceilingDb) ? std::min(ceilingDb, 0.0f) : DEFAULT_CEILING_DB;
    _ceiling = static_cast<float>(std::pow(10.0, db / 20.0));
    const double release = std::isfinite(releaseSeconds) && releaseSeconds > 0
                               ? releaseSeconds
                               : DEFAULT_RELEASE_SECONDS;
    // The gap to unity shrinks by a factor e over the release time.
    _release = 1.0 - std::exp(-1.0 / (release * rate));
    _gain = 1;
    _lowestGain = 1;
    _limitedFrames = 0;
}

void MasterLimiter::Process(float* stereo, int frames) {
    // In double precision: the release steps near unity are smaller than a float's resolution.
    double gain = _gain;
    if (gain == 1) {
        // The usual block: fully recovered and nothing over the ceiling (NaN compares false).
        bool under = true;
        for (int i = 0; i < 2 * frames; ++i) under &= std::fabs(stereo[i]) <= _ceiling;
        if (under) return;
    }
    for (int i = 0; i < frames; ++i) {
        float& left = stereo[2 * i];
        float& right = stereo[2 * i + 1];
        float a = std::fabs(left), b = std::fabs(right);
        if (!(a <= FLT_MAX)) left = a = 0;  // NaN or infinite
        if (!(b <= FLT_MAX)) right = b = 0;
        const float peak = std::max(a, b);
        if (gain < 1) {
            gain += (1 - gain) * _release;
            if (1 - gain < UNITY_SNAP) gain = 1;
        }
        // Never louder than the ceiling allows for this very frame: the attack is instant.
        if (peak * gain > _ceiling) gain = _ceiling / static_cast<double>(peak);
        if (gain < 1) {
            const auto g = static_cast<float>(gain);
            left *= g;
            right *= g;
            ++_limitedFrames;
            _lowestGain = std::min(_lowestGain, g);
        }
    }
    _gain = gain;
}

}  // namespace engine
