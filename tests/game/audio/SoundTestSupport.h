#pragma once
// Clips with known samples, sounds over them, a hand-set DSP clock and a log recorder for the
// sound tests.

#include <memory>
#include <string>
#include <vector>

#include "Game/Audio/SoundClip.h"
#include "Game/Timing/DspClockSource.h"
#include "Game/Timing/IClock.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include "support/LogCapture.h"

namespace soundtest {

constexpr int RATE = 48000;

// Mono clip of `frames` samples of `value`.
inline std::shared_ptr<engine::AudioClip> Clip(int frames, float value = 0.5f,
                                               std::string name = "clip") {
    return engine::AudioClip::Create(
        std::move(name), std::vector<float>(static_cast<size_t>(frames), value), 1, RATE);
}

inline std::shared_ptr<SoundClip> MakeSound(std::shared_ptr<engine::AudioClip> clip,
                                            float volume = 1) {
    auto s = std::make_shared<SoundClip>();
    s->clip = std::move(clip);
    s->volume = volume;
    return s;
}

// "Now" on the DSP clock, set by the test, for as long as the object lives.
class ManualDspClock : public IClock<double> {
public:
    ManualDspClock() { DspClockSource::Override(this); }
    ~ManualDspClock() override { DspClockSource::Override(nullptr); }
    ManualDspClock(const ManualDspClock&) = delete;
    ManualDspClock& operator=(const ManualDspClock&) = delete;
    double Clock() const override { return now; }
    double now = 0;
};

using testsupport::LogRecorder;

}  // namespace soundtest
