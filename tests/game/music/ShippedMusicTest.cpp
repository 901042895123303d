// The shipped music: the state machine loads cleanly and answers a trigger for every part it
// holds and "Off" on each layer; every part is a stereo loop of whole bars at its own tempo,
// with two different channels, no seam and headroom under the notes.

#include <gtest/gtest.h>

#include <cmath>

#include "Game/Audio/MusicPartNamed.h"
#include "Game/Audio/MusicSection.h"
#include "Game/Audio/MusicSequencer.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Content.h"
#include "support/EngineFixture.h"

namespace {

class ShippedMusicTest : public testsupport::EngineTest {
protected:
    void SetUp() override { Start(testsupport::TestOptions(false, RONDO_CONTENT_DIR)); }
};

bool HasTrigger(const engine::AnimatorController& c, const std::string& name) {
    for (auto& p : c.parameters)
        if (p.name == name && p.type == engine::AnimatorControllerParameterType::Trigger)
            return true;
    return false;
}

TEST_F(ShippedMusicTest, EveryPartIsASeamlessStereoLoopOfWholeBarsWithItsTrigger) {
    std::vector<std::string> errors;
    auto controller =
        eng().assets().Load<engine::AnimatorController>("music/Music.controller.json", &errors);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    ASSERT_EQ(controller->layers.size(), 2u);
    int parts = 0;
    for (auto& layer : controller->layers) {
        SCOPED_TRACE(layer.name);
        EXPECT_TRUE(layer.name == "Music" || layer.name == "Ambience");
        EXPECT_TRUE(HasTrigger(*controller, layer.name + " Off"));
        ASSERT_EQ(layer.behaviours.size(), 1u);
        auto& sequencer = dynamic_cast<MusicSequencer&>(*layer.behaviours[0]);
        ASSERT_TRUE(sequencer.audioGroup);
        EXPECT_EQ(sequencer.audioGroup->name(), layer.name);
        EXPECT_EQ(sequencer.levelTempo, layer.name == "Music") << "levels keep the music's time";
        for (auto& state : layer.states) {
            auto* section = dynamic_cast<MusicSection*>(state.behaviours.at(0).get());
            ASSERT_TRUE(section) << state.name;
            if (!section->section) continue;
            ++parts;
            auto* part = dynamic_cast<MusicPartNamed*>(section->section.get());
            ASSERT_TRUE(part) << state.name;
            EXPECT_EQ(part->partName, state.name);
            EXPECT_TRUE(HasTrigger(*controller, layer.name + " " + part->partName));
            const engine::AudioClip& clip = *part->audioClip;
            EXPECT_EQ(clip.channels(), 2) << state.name;
            // Whole bars at the tempo the part was made at, which its layer takes when it starts.
            EXPECT_GT(part->bpm, 0) << state.name << ": every part says its tempo";
            Metronome tempo = sequencer.metronome;
            if (part->bpm > 0) tempo.SetBPM(part->bpm);
            const int64_t bar = tempo.GetBarSamples(clip.frequency());
            EXPECT_EQ(clip.samples() % bar, 0) << state.name << ": whole bars";
            EXPECT_GE(clip.samples() / bar, 2) << state.name;
            const float* s = clip.data();
            const size_t n = static_cast<size_t>(clip.samples());
            float peak = 0, differs = 0;
            for (size_t i = 0; i < 2 * n; ++i) peak = std::max(peak, std::fabs(s[i]));
            for (size_t i = 0; i < n; ++i)
                differs = std::max(differs, std::fabs(s[2 * i] - s[2 * i + 1]));
            EXPECT_LE(peak, 0.75f) << state.name << ": loops sit at -3 dBFS (Vorbis adds a little)";
            EXPECT_GT(differs, 0.05f) << state.name << ": stereo, not two copies";
            // The last frame runs into the first as into any other frame.
            for (size_t ch = 0; ch < 2; ++ch)
                EXPECT_LT(std::fabs(s[2 * (n - 1) + ch] - s[ch]), 0.1f * peak)
                    << state.name << " channel " << ch << ": a seam";
        }
    }
    EXPECT_EQ(parts, 10);
}

}  // namespace
