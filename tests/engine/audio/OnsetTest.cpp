// The notes scheduled on the DSP clock, found by an independent onset detector in the WAV the
// headless run writes, land within a millisecond of the grid.

#include <gtest/gtest.h>

#include <filesystem>

#include "OnsetAnalysis.h"
#include "support/EngineFixture.h"

namespace {

class OnsetTest : public testsupport::EngineTest {
protected:
    void SetUp() override {}
};

TEST_F(OnsetTest, SixteenScheduledNotesSoundWithinAMillisecondOfTheGrid) {
    const std::string wav =
        (std::filesystem::path(::testing::TempDir()) / "rondo-onsets.wav").string();
    auto o = testsupport::TestOptions(false, RONDO_CONTENT_DIR);
    o.wavFile = wav;
    Start(o);
    eng().AddSystem<engine::AudioSystem>(eng());
    onsets::PlayPattern(eng(), [&] { Step(1.0 / 60); });
    engine_.reset();  // closes the WAV

    auto found = onsets::DetectOnsets(wav);
    if (!found) GTEST_SKIP() << "aubioonset (aubio-tools) is not installed";
    onsets::GridError e = onsets::CompareToGrid(*found, onsets::GridTimes());
    EXPECT_EQ(e.missing, 0);
    EXPECT_LT(e.maxMs, 1.0) << "mean " << e.meanMs << " ms";
    EXPECT_EQ(e.extra, 0) << "the detector heard notes that were not played";
}

}  // namespace
