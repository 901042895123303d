/*
 * Checks the audio helpers against values worked out by hand: the conversions between linear gain
 * and decibels, clip lengths in double precision, and the time a source has left. Only the source
 * tests need a running engine; the others call the helpers directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Extensions/AudioExtensions.h"
#include "SoundTestSupport.h"
#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"

using namespace soundtest;

namespace {

TEST(AudioExtensionsTest, DecibelConversions) {
    const struct {
        float linear, dB;
    } cases[] = {{0.0f, -80.0f}, {1.0f, 0.0f}, {0.1f, -20.0f}, {10.0f, 20.0f}, {0.5f, -6.0206f}};
    for (auto c : cases) {
        EXPECT_NEAR(AudioExtensions::LinearToDecibel(c.linear), c.dB, 1e-4) << c.linear;
        // Zero gain is held at -80 dB, which converts back to 0.0001 and not to 0, so the way back
        // is left out for it.
        if (c.linear > 0) {
            EXPECT_NEAR(AudioExtensions::DecibelToLinear(c.dB), c.linear, 1e-5);
        }
    }
    EXPECT_FLOAT_EQ(AudioExtensions::DecibelToLinear(-20), 0.1f);
    EXPECT_FLOAT_EQ(AudioExtensions::DecibelToLinear(0), 1.0f);
    EXPECT_FLOAT_EQ(AudioExtensions::LinearToDecibel(0.0f, 10.0f), -80.0f);
    // The second argument is the factor before the logarithm: 10 * log10(0.1) is -10, where the
    // default gives -20.
    EXPECT_NEAR(AudioExtensions::LinearToDecibel(0.1f, 10.0f), -10.0f, 1e-5);
}

TEST(AudioExtensionsTest, LengthsAreExactInDoublePrecision) {
    // 7 frames at 48 kHz cannot be written as a float without error.
    EXPECT_EQ(AudioExtensions::LengthDouble(Clip(7).get()), 7.0 / 48000.0);
    EXPECT_EQ(AudioExtensions::LengthDouble(Clip(RATE).get()), 1.0);
    EXPECT_EQ(AudioExtensions::LengthDouble(nullptr), 0.0);
}

class SourceTimeTest : public testsupport::EngineTest {};

TEST_F(SourceTimeTest, RemainingTimeCountsFromThePlayPosition) {
    auto& source = engine::GameObject::Create("S").AddComponent<engine::AudioSource>();
    // A source without a clip has no length and nothing left.
    EXPECT_EQ(AudioExtensions::Duration(source), 0.0f);
    EXPECT_EQ(AudioExtensions::TimeLeft(source), 0.0);
    source.SetClip(Clip(2 * RATE));
    source.SetTimeSamples(RATE / 2);
    EXPECT_FLOAT_EQ(AudioExtensions::Duration(source), 2.0f);
    EXPECT_FLOAT_EQ(AudioExtensions::RestDuration(source), 1.5f);
    EXPECT_DOUBLE_EQ(AudioExtensions::TimeLeft(source), 1.5);
    source.SetPitch(2);
    EXPECT_FLOAT_EQ(AudioExtensions::Duration(source), 1.0f);
    // Pitch 2 plays twice as fast, so 2 s become 1 s and the remaining 1.5 s become 0.75 s.
    EXPECT_FLOAT_EQ(AudioExtensions::RestDuration(source), 0.75f);
}

}  // namespace
