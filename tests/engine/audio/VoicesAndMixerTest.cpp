// Voice limit, mixer group levels in decibels, and the global pause, all read from the output.

#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSupport.h"
#include "engine/core/Content.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace audiotest;

namespace {

// Plays looping clips from frame 0 so that levels hold steady, then reads voice limits, group
// gains and pausing from the rendered samples. The mixer asset and the engine are separate
// objects: a voice joins them through the group in its request, and a later SetFloat on the asset
// changes what the engine renders next. MakeMixer supplies a small three-group asset for most
// group tests, while the last test loads the shipped one. Tests that need levels at or near full
// scale turn the master limiter off.
AudioEngine::PlayRequest Loop(std::shared_ptr<const AudioClip> clip, float volume,
                              std::shared_ptr<const AudioMixerGroup> group = nullptr) {
    AudioEngine::PlayRequest r;
    r.clip = std::move(clip);
    r.volume = volume;
    r.loop = true;
    r.group = std::move(group);
    r.startFrame = 0;
    return r;
}

TEST(Voices, QuietestGoesVirtualKeepsItsPlaceAndComesBackWhenAVoiceFrees) {
    // The third setting, 2, is how many voices may sound at once; acquiring and playing a third is
    // still allowed.
    AudioEngine mixer({RATE, 100, 2, 8});
    int loud = mixer.AcquireVoice(), middle = mixer.AcquireVoice(), quiet = mixer.AcquireVoice();
    mixer.Play(loud, Loop(ConstantClip(RATE, 1.0f), 0.5f));
    mixer.Play(middle, Loop(ConstantClip(RATE, 1.0f), 0.25f));
    mixer.Play(quiet, Loop(RampClip(RATE), 1.0f / 64));  // at most 1/64 * 47: quieter than the rest
    auto out = Render(mixer, 300, 100);
    // 0.5 + 0.25, with nothing from the ramp. The sum stays below the limiter's ceiling, so it is
    // exact.
    EXPECT_FLOAT_EQ(out[299], 0.75f) << "only the two loud voices sound";
    EXPECT_TRUE(mixer.Status(quiet).isVirtual);
    EXPECT_TRUE(mixer.Status(quiet).playing);
    EXPECT_FALSE(mixer.Status(loud).isVirtual);

    mixer.Stop(loud);
    out = Render(mixer, 100, 100);
    EXPECT_FALSE(mixer.Status(quiet).isVirtual);
    // It advanced while silent: frame 300 of the ramp sounds now, not frame 0.
    EXPECT_FLOAT_EQ(out[0], 0.25f + 301.0f / 1024.0f / 64.0f);
}

TEST(Voices, AmongEqualVoicesTheOldestGoesVirtual) {
    // Room for one sounding voice, with clip and volume the same for both, so only age can decide.
    AudioEngine mixer({RATE, 64, 1, 8});
    int first = mixer.AcquireVoice(), second = mixer.AcquireVoice();
    mixer.Play(first, Loop(ConstantClip(RATE), 1.0f));
    // Mixing a block here makes the first voice older, although both requests name frame 0.
    Render(mixer, 64, 64);
    mixer.Play(second, Loop(ConstantClip(RATE), 1.0f));
    Render(mixer, 64, 64);
    EXPECT_TRUE(mixer.Status(first).isVirtual);
    EXPECT_FALSE(mixer.Status(second).isVirtual);
}

std::shared_ptr<AudioMixer> MakeMixer() {
    auto mixer = std::make_shared<AudioMixer>();
    // Each entry is a name, a parent and a level in decibels. Music has a level of its own but no
    // exposed parameter, which the name lookup test depends on.
    mixer->groups = {{"Master", "", 0}, {"Music", "Master", -6}, {"Effects", "Master", 0}};
    mixer->exposedParameters = {{"Master Volume", "Master"}, {"Effects Volume", "Effects"}};
    // The asset is filled by hand rather than loaded from a file, so this step is called here,
    // after both lists are complete.
    mixer->OnAfterLoad();
    return mixer;
}

TEST(Mixer, ParameterInDecibelsScalesTheRenderedLevelAndClearRestoresIt) {
    auto asset = MakeMixer();
    // Levels up to +6 dB: the raw sum, without the master limiter.
    AudioEngine mixer({RATE, 128, 8, 8, false});
    int v = mixer.AcquireVoice();
    mixer.Play(v, Loop(ConstantClip(RATE, 0.5f), 1.0f, asset->FindGroup("Effects")));
    const float before = Render(mixer, 128, 128).back();
    ASSERT_FLOAT_EQ(before, 0.5f);

    struct Case {
        const char* parameter;
        float db;
        float factor;
    };
    // The factor is 10^(dB / 20): -20 dB gives 0.1 and 6.0206 dB gives 2. The bottom, -80 dB, must
    // be true silence: the plain formula would leave 0.5 * 0.0001 = 0.00005, which the tolerance
    // of 1e-6 rejects.
    for (Case c : {Case{"Effects Volume", -20.0f, 0.1f}, Case{"Master Volume", 6.0206f, 2.0f},
                   Case{"Master Volume", -80.0f, 0.0f}}) {
        ASSERT_TRUE(asset->SetFloat(c.parameter, c.db));
        float got = 0;
        ASSERT_TRUE(asset->GetFloat(c.parameter, got));
        EXPECT_FLOAT_EQ(got, c.db);
        // The first block after a change glides; the next one is at the new level.
        EXPECT_NEAR(Render(mixer, 256, 128).back(), before * c.factor, 1e-6f)
            << c.parameter << " " << c.db;
        // Clearing brings the level back to the asset's own, so each case starts from the same
        // 0.5.
        ASSERT_TRUE(asset->ClearFloat(c.parameter));
        EXPECT_FLOAT_EQ(Render(mixer, 256, 128).back(), before) << "cleared " << c.parameter;
    }
    EXPECT_FALSE(asset->SetFloat("No Such Volume", 0));
}

TEST(Mixer, LevelChangeGlidesOverOneBlockInsteadOfStepping) {
    auto asset = MakeMixer();
    AudioEngine mixer({RATE, 100, 8, 8, false});  // full scale: the raw sum, without the limiter
    int v = mixer.AcquireVoice();
    mixer.Play(v, Loop(ConstantClip(RATE, 1.0f), 1.0f, asset->FindGroup("Effects")));
    // One block at full level first, so that the glide has a settled gain of 1 to start from.
    Render(mixer, 100, 100);
    asset->SetFloat("Master Volume", -80.0f);  // mute
    auto out = Render(mixer, 200, 100);
    // The glide moves 1/100 per frame and already takes its first step on frame 0, so it reaches
    // zero on the block's last frame.
    EXPECT_NEAR(out[0], 0.99f, 1e-5f);
    for (int i = 1; i < 100; ++i)
        ASSERT_LT(out[static_cast<size_t>(i)], out[static_cast<size_t>(i - 1)]);
    EXPECT_NEAR(out[99], 0.0f, 1e-6f);
    // From the second block on the output is exactly zero, not merely close to it.
    EXPECT_EQ(FirstNonZero(out, 100), -1);
}

TEST(Mixer, ChildGroupLevelIsTheProductOfItsChain) {
    auto asset = MakeMixer();
    asset->SetFloat("Master Volume", -6.0206f);
    // Decibels add along the chain: -6.0206 for Master and -6 for Music make -12.0206 dB, a gain
    // of about 0.25.
    EXPECT_NEAR(asset->FindGroup("Music")->effectiveGain(), std::pow(10.0f, -12.0206f / 20.0f),
                1e-6f);
    float music = 1;
    EXPECT_FALSE(asset->GetFloat("Music", music))
        << "only exposed parameters are reachable by name";
}

TEST(Mixer, GlobalPauseSilencesAndHoldsEveryVoice) {
    AudioEngine mixer({RATE, 100, 8, 8});
    int v = mixer.AcquireVoice();
    mixer.Play(v, Loop(RampClip(RATE), 1.0f));
    Render(mixer, 100, 100);
    mixer.SetPaused(true);
    EXPECT_EQ(FirstNonZero(Render(mixer, 1000, 100)), -1);
    const int64_t clock = mixer.mixedFrames();
    // 100 frames before the pause and 1000 during it.
    EXPECT_EQ(clock, 1100) << "the DSP clock runs on while paused";
    mixer.SetPaused(false);
    // The first 100 ramp samples were heard before the pause, so the next is number 101, at full
    // level from its first frame.
    EXPECT_FLOAT_EQ(Render(mixer, 100, 100)[0], 101.0f / 1024.0f) << "resumes where it stopped";
}

TEST(Mixer, ShippedMixerHasTheGameGroupsAndMasterVolume) {
    AssetDatabase db(RONDO_CONTENT_DIR);
    std::vector<std::string> errors;
    auto mixer = db.Load<AudioMixer>("audio/Main.mixer.json", &errors);
    // Stops the test here on a failed load, since the lines below dereference the mixer; the first
    // load error becomes the message.
    ASSERT_TRUE(mixer) << (errors.empty() ? "" : errors.front());
    for (const char* g : {"Master", "Music", "Ambience", "Video", "Effects", "Notes"})
        EXPECT_TRUE(mixer->FindGroup(g)) << g;
    // Starts at 1 so that the expected 0 can only come from the asset.
    float masterDb = 1;
    EXPECT_TRUE(mixer->GetFloat("Master Volume", masterDb));
    EXPECT_FLOAT_EQ(masterDb, 0.0f);
}

}  // namespace
