// The loop clock on bars and on sub-beats, with a DSP clock the test sets by hand.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Audio/MusicEvents.h"
#include "Game/Timing/DspClockSource.h"
#include "support/EngineFixture.h"

namespace {

class HandClock final : public IClock<double> {
public:
    HandClock() { DspClockSource::Override(this); }
    ~HandClock() override { DspClockSource::Override(nullptr); }
    HandClock(const HandClock&) = delete;
    HandClock& operator=(const HandClock&) = delete;
    double Clock() const override { return now; }
    double now = 0;
};

class MusicEventsTest : public testsupport::EngineTest {
protected:
    // A loop clock at 120 bpm, 4 beats a bar (bars of 2 s), started at `start` seconds.
    MusicEvents& Make(bool useBarTime, int subDivisions, double start) {
        clock.now = start;
        auto config = std::make_shared<RhythmConfig>();
        auto& go = engine::GameObject::Create("Music");
        go.SetActive(false);  // fields first: they are read when it wakes up
        auto& events = go.AddComponent<MusicEvents>();
        events.config = config;
        events.useBarTime = useBarTime;
        events.subDivisions = subDivisions;
        go.SetActive(true);
        _subs.push_back(events.onLoop.Subscribe([this](double t) { loops.push_back(t); }));
        _subs.push_back(
            events.updateLoopTime.Subscribe([this](float p) { progress.push_back(p); }));
        return events;
    }
    // One frame with the DSP clock at `t`.
    void At(double t) {
        clock.now = t;
        Step();
    }

    HandClock clock;
    std::vector<double> loops;
    std::vector<float> progress;

private:
    std::vector<engine::Subscription> _subs;
};

TEST_F(MusicEventsTest, FourLoopsABarFireOnEachHalfSecondWithTheExactBoundary) {
    Make(true, 4, 0.1);
    for (int k = 1; k <= 20; ++k) At(0.1 * k);  // Start at 0.1: the loop [0, 0.5)
    ASSERT_EQ(loops.size(), 4u);
    for (size_t i = 0; i < loops.size(); ++i)
        EXPECT_DOUBLE_EQ(loops[i], 0.5 * static_cast<double>(i + 1));
    // Progress runs from 0 towards 1 inside each half second.
    for (float p : progress) {
        EXPECT_GE(p, 0.0f);
        EXPECT_LE(p, 1.0f);
    }
    ASSERT_EQ(progress.size(), 20u);
    EXPECT_NEAR(progress[0], 0.2f, 1e-5f);  // 0.1 s into [0, 0.5)
    EXPECT_NEAR(progress[3], 0.8f, 1e-5f);  // 0.4 s
    EXPECT_NEAR(progress[4], 0.0f, 1e-5f);  // 0.5 s: the boundary itself starts the next loop
    EXPECT_NEAR(progress[5], 0.2f, 1e-5f);  // 0.1 s into [0.5, 1)
}

TEST_F(MusicEventsTest, ALateFrameAnnouncesOnlyTheOlderBoundaryThenJumpsPastNow) {
    MusicEvents& events = Make(true, 4, 0.1);
    At(0.1);
    At(1.3);  // 0.5 and 1.0 have both passed
    EXPECT_EQ(loops, (std::vector<double>{0.5}));
    EXPECT_DOUBLE_EQ(events.LastLoopClock(), 0.5);
    EXPECT_DOUBLE_EQ(events.NextLoopClock(), 1.5);
    At(1.6);
    EXPECT_EQ(loops, (std::vector<double>{0.5, 1.5}));
}

// A level at 100 bpm whose grid starts at 4.0 (where the music took its tempo): from the
// moment the loop clock follows it, its loops are the level's bars of 2.4 s from 4.0, counted
// back before it for the loop under way.
TEST_F(MusicEventsTest, FollowingALevelsRhythmLoopsOnItsBarsFromItsOrigin) {
    MusicEvents& events = Make(true, 1, 0.1);
    At(0.1);
    At(2.05);
    auto level = std::make_shared<RhythmConfig>();
    level->metronome.Retime(100, 4, 4.0);
    clock.now = 3.0;
    events.Follow(level);
    EXPECT_NEAR(events.LastLoopClock(), 1.6, 1e-12);
    EXPECT_DOUBLE_EQ(events.NextLoopClock(), 4.0);
    for (double t : {3.0, 4.01, 6.0, 6.41, 8.0, 8.81}) At(t);
    ASSERT_EQ(loops.size(), 4u);
    EXPECT_DOUBLE_EQ(loops[0], 2.0);
    EXPECT_DOUBLE_EQ(loops[1], 4.0);
    EXPECT_NEAR(loops[2], 6.4, 1e-12);
    EXPECT_NEAR(loops[3], 8.8, 1e-12);
}

TEST_F(MusicEventsTest, SubBeatsAtThirdsOfABeat) {
    Make(false, 3, 0.0);
    const double third = 0.5 / 3;
    At(0.0);
    for (int i = 1; i <= 6; ++i) At(i * third + 0.01);
    ASSERT_EQ(loops.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(loops[static_cast<size_t>(i)], (i + 1) * third, 1e-12);
}

TEST_F(MusicEventsTest, WithoutSubscribersTheBoundariesStillAdvance) {
    clock.now = 0.1;
    auto& go = engine::GameObject::Create("Quiet");
    go.SetActive(false);
    auto& events = go.AddComponent<MusicEvents>();
    events.config = std::make_shared<RhythmConfig>();
    go.SetActive(true);
    At(0.1);
    At(2.3);
    EXPECT_DOUBLE_EQ(events.LastLoopClock(), 2.0);
    EXPECT_DOUBLE_EQ(events.NextLoopClock(), 4.0);
}

}  // namespace
