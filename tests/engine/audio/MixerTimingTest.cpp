// Sample accuracy of the mixer: starts, ends, loops and late requests, read from rendered output.

#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSupport.h"

using namespace engine;
using namespace audiotest;

namespace {

// Plays clips with known samples and turns the index of a rendered sample back into a frame
// number, which shows exactly when a voice starts, wraps or ends. Each test acquires a voice,
// plays a Request on it and reads the left channel through Render. Successive Render calls
// continue the same stream, so an index in a later buffer counts from the frames already mixed.
// Changes such as SetStartFrame, SetEndFrame and Stop are made between renders and judged by the
// next buffer.
AudioEngine::PlayRequest Request(std::shared_ptr<const AudioClip> clip, int64_t startFrame = -1,
                                 bool loop = false) {
    AudioEngine::PlayRequest r;
    r.clip = std::move(clip);
    r.startFrame = startFrame;
    r.loop = loop;
    return r;
}

struct StartCase {
    double time;
    int block;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the case in
// failure messages instead of raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << "at " << c.time << " s, blocks of " << c.block;
}

class ScheduledStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(ScheduledStart, FirstSoundingFrameIsRoundedTimeTimesRate) {
    const StartCase c = GetParam();
    AudioEngine mixer({RATE, c.block, 8, 16});
    int v = mixer.AcquireVoice();
    mixer.Play(v, Request(ConstantClip(100), mixer.FrameAt(c.time)));
    auto out = Render(mixer, 48000, c.block);
    // Worked out here without FrameAt, so the two can disagree: 1000.6 / RATE must give frame
    // 1001, 1000.4 / RATE frame 1000.
    const auto expected = static_cast<int>(std::llround(c.time * RATE));
    EXPECT_EQ(FirstNonZero(out), expected);
    EXPECT_EQ(LastNonZero(out), expected + 99) << "the clip plays out in full, no more";
}

// Off-block times, block edges, a time that rounds up and one that rounds down.
INSTANTIATE_TEST_SUITE_P(
    Times, ScheduledStart,
    ::testing::Values(StartCase{0.5, 512}, StartCase{0.25, 64}, StartCase{512.0 / RATE, 512},
                      StartCase{511.0 / RATE, 512}, StartCase{(1000.6) / RATE, 512},
                      StartCase{(1000.4) / RATE, 100}, StartCase{0.123456, 333}));

TEST(MixerTiming, RequestForATimeAlreadyMixedStartsInTheNextMixedFrame) {
    AudioEngine mixer({RATE, 256, 8, 16});
    Render(mixer, 1000, 256);
    int v = mixer.AcquireVoice();
    mixer.Play(v, Request(ConstantClip(10), mixer.FrameAt(0.001)));  // frame 48, long gone
    auto out = Render(mixer, 256, 256);
    // Index 0 of this buffer is frame 1000 of the stream, the first one not yet mixed.
    EXPECT_EQ(FirstNonZero(out), 0);
}

TEST(MixerTiming, ScheduledEndCutsAtTheExactFrame) {
    AudioEngine mixer({RATE, 512, 8, 16});
    int v = mixer.AcquireVoice();
    mixer.Play(v, Request(ConstantClip(RATE, 0.25f), 100, true));
    // The end frame is exclusive: frame 1233 is the last to sound. The clip loops, so it would not
    // stop by itself.
    mixer.SetEndFrame(v, 1234);
    auto out = Render(mixer, 4000);
    EXPECT_EQ(FirstNonZero(out), 100);
    EXPECT_EQ(LastNonZero(out), 1233);
    EXPECT_FALSE(mixer.Status(v).playing);
}

TEST(MixerTiming, MovedStartTimeIsHonouredBeforeThePlayBegins) {
    AudioEngine mixer({RATE, 512, 8, 16});
    int v = mixer.AcquireVoice();
    mixer.Play(v, Request(ConstantClip(10), 3000));
    Render(mixer, 512);
    // The voice is still waiting at this point, as only frames 0 to 511 are mixed. The next buffer
    // begins at frame 512, so the new start shows at index 1488.
    mixer.SetStartFrame(v, 2000);
    auto out = Render(mixer, 4000);
    EXPECT_EQ(FirstNonZero(out), 2000 - 512);
}

TEST(MixerTiming, LoopWrapsWithoutAGapOrRepeat) {
    constexpr int LENGTH = 300;  // not a divisor of the block, so wraps fall mid-block
    AudioEngine mixer({RATE, 512, 8, 16});
    int v = mixer.AcquireVoice();
    mixer.Play(v, Request(RampClip(LENGTH), 7, true));
    auto out = Render(mixer, 7 + LENGTH * 5);
    // On a ramp a dropped or doubled sample shows as a wrong value. At each wrap 300/1024 must be
    // followed directly by 1/1024.
    for (int i = 0; i < LENGTH * 5; ++i)
        ASSERT_FLOAT_EQ(out[static_cast<size_t>(7 + i)],
                        static_cast<float>(i % LENGTH + 1) / 1024.0f)
            << "frame " << i;
}

TEST(MixerTiming, PlayPositionStartsMidClipAndIsReportedAsItAdvances) {
    AudioEngine mixer({RATE, 100, 8, 16});
    int v = mixer.AcquireVoice();
    AudioEngine::PlayRequest r = Request(RampClip(1000), 0);
    // Position counts clip frames from 0, so the first sample heard is 401/1024, and 100 mixed
    // frames later the position is 500.
    r.position = 400;
    mixer.Play(v, r);
    auto out = Render(mixer, 100, 100);
    EXPECT_FLOAT_EQ(out[0], 401.0f / 1024.0f);
    EXPECT_EQ(mixer.Status(v).position, 500);
}

TEST(MixerTiming, StoppingASourceStopsTheOneShotsItOwns) {
    AudioEngine mixer({RATE, 64, 8, 16});
    int owner = mixer.AcquireVoice();
    int shot = mixer.AcquireOneShot();
    AudioEngine::PlayRequest r = Request(ConstantClip(RATE), 0);
    // The owner voice is never played itself; stopping it must still reach the shot through this
    // link.
    r.owner = owner;
    mixer.Play(shot, r);
    Render(mixer, 64, 64);
    mixer.Stop(owner);
    auto out = Render(mixer, 64, 64);
    EXPECT_EQ(FirstNonZero(out), -1);
    std::vector<VoiceStartEvent> starts;
    mixer.Collect(starts);
    // Asked for after a mixed block and a Collect. Getting the same index back shows that the
    // voice was returned.
    EXPECT_EQ(mixer.AcquireOneShot(), shot) << "a finished one-shot gives its voice back";
}

}  // namespace
