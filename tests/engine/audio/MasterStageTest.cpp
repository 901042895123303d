// The master stage and stereo placement, read from the rendered output: the limiter keeps every
// sample under its ceiling without moving a single start, passes quiet material untouched and
// recovers after a loud beat; voices sit where their pan puts them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AudioTestSupport.h"

using namespace engine;
using namespace audiotest;

namespace {

// Mixes short scenes through an AudioEngine and judges the interleaved stereo output, where frame
// f has its left sample at out[2f] and its right at out[2f + 1]. Each scene builds its own engine,
// hands requests made by Note to acquired voices, then reads everything back through RenderStereo.
// The limiter tests compare against master().ceiling() or against a second engine whose last
// setting, false, turns the limiter off. The placement test checks the PanGains numbers first and
// then the same gains in mixed sound.
AudioEngine::PlayRequest Note(std::shared_ptr<const AudioClip> clip, int64_t startFrame,
                              float pan = 0, bool loop = false) {
    AudioEngine::PlayRequest r;
    r.clip = std::move(clip);
    r.startFrame = startFrame;
    r.pan = pan;
    r.loop = loop;
    return r;
}

// Both channels of `frames` frames, mixed in blocks of `block`.
std::vector<float> RenderStereo(AudioEngine& mixer, int frames, int block = 512) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    // The last block is cut to what remains: 4000 frames in blocks of 512 make seven full blocks
    // and one of 416.
    for (int done = 0; done < frames;) {
        const int n = std::min(block, frames - done);
        mixer.Mix(out.data() + static_cast<ptrdiff_t>(done) * 2, n);
        done += n;
    }
    return out;
}

// Largest magnitude over both channels, 0 for an empty buffer. A NaN leaves p unchanged because p
// < NaN is false, so a NaN has to be checked for separately.
float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

TEST(MasterStage, QuietMaterialPassesSampleForSample) {
    AudioEngine limited({RATE, 512, 8, 16});
    AudioEngine raw({RATE, 512, 8, 16, false});
    for (AudioEngine* m : {&limited, &raw}) {
        m->Play(m->AcquireVoice(), Note(RampClip(800), 100));  // up to 800/1024, below -1 dBFS
        // Panned to the right, this adds about 0.063 there, so the overlap peaks near 0.78 + 0.06
        // = 0.84, still under -1 dBFS (about 0.89).
        m->Play(m->AcquireVoice(), Note(ConstantClip(2000, 0.05f), 333, 0.4f));
    }
    // Exact equality, not a tolerance: below the ceiling the limiter must not even round a sample
    // differently.
    EXPECT_EQ(RenderStereo(limited, 4000), RenderStereo(raw, 4000));
    EXPECT_EQ(limited.master().limitedFrames(), 0);
}

// Notes piling up on one frame: the sum would be far over full scale. Whatever the block
// size and wherever the pile-up falls in a block, nothing sounds before its frame, the first
// frame sounds at once (at the ceiling), and no sample passes the ceiling.
TEST(MasterStage, PileUpStaysUnderTheCeilingAndStartsOnItsFrame) {
    struct Case {
        int64_t start;
        int block;
    };
    // The starts fall late in a block (1000 = 512 + 488), on a block's first frame (512), inside a
    // small block (777 = 12 * 64 + 9) and just after the stream begins (5).
    for (Case c : {Case{1000, 512}, Case{512, 512}, Case{777, 64}, Case{5, 100}}) {
        AudioEngine mixer({RATE, c.block, 16, 16});
        // Pans run from -0.5 to 0.375, so the pile leans left: unlimited it would sum to about 7.4
        // on the left and 6.7 on the right.
        for (int i = 0; i < 8; ++i)
            mixer.Play(mixer.AcquireVoice(), Note(ConstantClip(RATE / 2, 0.9f), c.start,
                                                  -0.5f + 0.125f * static_cast<float>(i)));
        const auto out = RenderStereo(mixer, RATE, c.block);
        const float ceiling = mixer.master().ceiling();
        for (int64_t f = 0; f < c.start; ++f)
            ASSERT_EQ(out[static_cast<size_t>(2 * f)], 0.0f)
                << "frame " << f << ", case " << c.start;
        // Only the louder channel touches the ceiling, hence the larger of the two.
        EXPECT_FLOAT_EQ(std::max(out[static_cast<size_t>(2 * c.start)],
                                 out[static_cast<size_t>(2 * c.start + 1)]),
                        ceiling)
            << "the first frame is limited, not delayed";
        EXPECT_LE(Peak(out), ceiling * (1 + 1e-6f));
        // At -1 dBFS the ceiling is about 0.891, or 29204 in 16 bits, below the 29767 allowed
        // here.
        EXPECT_LT(ceiling * 32767, 32767 - 3000) << "-1 dBFS leaves room in 16 bits";
    }
}

TEST(MasterStage, GainRecoversOverTheReleaseAndNeverOvershoots) {
    AudioEngine mixer({RATE, 512, 8, 16});
    const float quiet = 0.25f;
    mixer.Play(mixer.AcquireVoice(), Note(ConstantClip(2 * RATE, quiet), 0));
    // Sounds on frames 4800 to 9599 on top of the quiet loop-free clip, for a sum of 1.25.
    mixer.Play(mixer.AcquireVoice(), Note(ConstantClip(RATE / 10, 1.0f), RATE / 10));  // a hit
    const auto out = RenderStereo(mixer, 2 * RATE);
    auto left = [&](int frame) { return out[static_cast<size_t>(2 * frame)]; };
    EXPECT_FLOAT_EQ(left(RATE / 10 - 1), quiet) << "untouched before the hit";
    const float during = left(RATE / 10 + 10);
    EXPECT_NEAR(during, mixer.master().ceiling(), 1e-6f);
    const float after = left(RATE / 5);  // the hit has just ended
    // Holding 1.25 at about 0.891 takes a gain near 0.71, so the quiet clip alone first returns at
    // about 0.18, under the 0.1875 limit.
    EXPECT_LT(after, quiet * 0.75f) << "the gain comes back slowly, without a jump";
    // The clip is constant, so from here on any change in the output is a change in gain.
    for (int f = RATE / 5 + 1; f < 2 * RATE; ++f)
        ASSERT_GE(left(f), left(f - 1)) << "recovery is monotonic, frame " << f;
    EXPECT_FLOAT_EQ(left(2 * RATE - 1), quiet) << "back to unity within a second and a half";
    // More than the hit's own 4800 frames, so frames where the gain is still recovering count as
    // limited too.
    EXPECT_GT(mixer.master().limitedFrames(), RATE / 10);
}

TEST(MasterStage, ABadSampleIsSilenceAndDoesNotPoisonTheGain) {
    AudioEngine mixer({RATE, 512, 8, 16});
    std::vector<float> samples(1000, 0.5f);
    // Clip frames 10 and 11 land at out[20] and out[22] on the left, since the note starts at
    // frame 0.
    samples[10] = std::numeric_limits<float>::quiet_NaN();
    samples[11] = std::numeric_limits<float>::infinity();
    mixer.Play(mixer.AcquireVoice(),
               Note(AudioClip::Create("bad", std::move(samples), 1, RATE), 0));
    const auto out = RenderStereo(mixer, 1000);
    EXPECT_EQ(out[20], 0.0f);
    EXPECT_EQ(out[22], 0.0f);
    // The very next frame must be back at full level. A NaN or infinity that got into the running
    // gain would spoil this sample and the ones after it.
    EXPECT_FLOAT_EQ(out[24], 0.5f);
    EXPECT_FLOAT_EQ(out[1998], 0.5f);
}

TEST(StereoPlacement, MonoVoicesKeepTheirPowerStereoVoicesTheirImage) {
    struct Case {
        float pan;
        int channels;
        float left, right;
    };
    const float s = std::sqrt(2.0f);
    // Mono gains follow sqrt(2) * cos and sin of (pan + 1) * pi / 4: centre gives 1 and 1, pan 0.5
    // gives about 0.54 and 1.31. A stereo clip only has its far side turned down, so 0.25 gives
    // 0.75 and 1. Pan 7 acts as 1, and NaN as centre.
    for (Case c :
         {Case{0, 1, 1, 1}, Case{-1, 1, s, 0}, Case{1, 1, 0, s},
          Case{0.5f, 1, s * std::cos(0.375f * 3.14159265f), s * std::sin(0.375f * 3.14159265f)},
          Case{0, 2, 1, 1}, Case{0.25f, 2, 0.75f, 1}, Case{-1, 2, 1, 0}, Case{7, 1, 0, s},
          Case{std::numeric_limits<float>::quiet_NaN(), 1, 1, 1}}) {
        // No valid gain is negative, so an output left unwritten fails the checks.
        float l = -1, r = -1;
        AudioEngine::PanGains(c.pan, c.channels, l, r);
        EXPECT_NEAR(l, c.left, 1e-5f) << c.pan << " " << c.channels;
        EXPECT_NEAR(r, c.right, 1e-5f) << c.pan << " " << c.channels;
        if (c.channels == 1) {
            EXPECT_NEAR(l * l + r * r, 2.0f, 1e-5f) << "equal power " << c.pan;
        }
    }

    AudioEngine mixer({RATE, 512, 8, 16, false});
    mixer.Play(mixer.AcquireVoice(), Note(ConstantClip(100, 0.25f), 0, 0.5f));
    // Two interleaved frames of 0.1 left and 0.2 right. They start at frame 200, after the
    // 100-frame mono clip has ended, so out[400] and out[401] hold this clip alone.
    std::vector<float> stereo = {0.1f, 0.2f, 0.1f, 0.2f};
    mixer.Play(mixer.AcquireVoice(),
               Note(AudioClip::Create("stereo", stereo, 2, RATE), 200, -0.5f));
    const auto out = RenderStereo(mixer, 300);
    float l, r;
    AudioEngine::PanGains(0.5f, 1, l, r);
    EXPECT_FLOAT_EQ(out[0], 0.25f * l);
    EXPECT_FLOAT_EQ(out[1], 0.25f * r);
    EXPECT_FLOAT_EQ(out[400], 0.1f) << "the near side of a stereo clip is untouched";
    EXPECT_FLOAT_EQ(out[401], 0.1f) << "the far side is turned down by half";
}

}  // namespace
