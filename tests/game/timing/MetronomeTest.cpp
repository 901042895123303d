/*
 * Pins the beat and bar arithmetic of Metronome to worked numbers, with time moved by hand. Each
 * fixture installs a ManualClock, a test sets clock.now, and the metronome's queries then answer
 * relative to that instant. A fresh metronome runs at 120 bpm in four, so beats last 0.5 s and
 * bars 2 s from origin 0. The grid tests walk tables of instants, while others cover retiming,
 * tempos without a grid and WaitForClock.
 */
#include <gtest/gtest.h>

#include "Game/Timing/Metronome.h"
#include "Game/Timing/WaitForClock.h"
#include "game/timing/ManualClock.h"

namespace {

// A grid instant asked for at `now`, and what it must be.
struct GridCase {
    double now;
    const char* what;
    // A plain function pointer, so the table lambdas can capture nothing and get the metronome as
    // an argument.
    double (*op)(const Metronome&);
    double expected;
};

class MetronomeTest : public ::testing::Test {
protected:
    // Declared before the metronome, so the override is in place before it is built and outlives
    // it.
    ManualClock clock;
    Metronome metronome;
};

TEST_F(MetronomeTest, DurationsFollowTempoChanges) {
    EXPECT_DOUBLE_EQ(metronome.BeatDuration(), 0.5);
    EXPECT_DOUBLE_EQ(metronome.BarDuration(), 2.0);
    metronome.SetBPM(90);
    EXPECT_DOUBLE_EQ(metronome.BeatDuration(), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(metronome.BarDuration(), 8.0 / 3.0);
    // Three beats of 2/3 s make 2 s, so a change of beats per bar must refresh the bar as a change
    // of tempo does.
    metronome.SetBeatsPerBar(3);
    EXPECT_DOUBLE_EQ(metronome.BarDuration(), 2.0);
    // Reading either duration refreshes both.
    metronome.SetBPM(60);
    EXPECT_DOUBLE_EQ(metronome.BarDuration(), 3.0);
    EXPECT_DOUBLE_EQ(metronome.BeatDuration(), 1.0);
}

TEST_F(MetronomeTest, SampleCountsRoundHalfUp) {
    struct Case {
        int sampleRate, count;
        int64_t beatSamples, barSamples;
    };
    // At 3 Hz a beat is 1.5 samples and rounds to 2, but the bar is 6, not 8: it is rounded from
    // its own duration, not summed from rounded beats. At 1 Hz half a sample becomes 1, where
    // rounding to even would give 0.
    const Case cases[] = {
        {48000, 1, 24000, 96000},
        {44100, 1, 22050, 88200},
        {3, 1, 2, 6},
        {48000, 2, 48000, 192000},
        {1, 1, 1, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(metronome.GetBeatSamples(c.sampleRate, c.count), c.beatSamples) << c.sampleRate;
        EXPECT_EQ(metronome.GetBarSamples(c.sampleRate, c.count), c.barSamples) << c.sampleRate;
    }
}

TEST_F(MetronomeTest, NextGridInstants) {
    // The counted queries start from the grid instant at or before now: at 10.3 the current beat
    // is 10.0, so 16 beats on is 18.0, and three quarter-bars of 0.5 s on is 11.5. Closest(0.5)
    // works on a 0.25 s grid, where 10.125 is the exact tie between 10.0 and 10.25.
    const GridCase cases[] = {
        {10.3, "NextBeatClock", [](const Metronome& m) { return m.NextBeatClock(); }, 10.5},
        {10.3, "NextBeatsClock(0)", [](const Metronome& m) { return m.NextBeatsClock(0); }, 10.0},
        {10.3, "NextBeatsClock(16)", [](const Metronome& m) { return m.NextBeatsClock(16); }, 18.0},
        {10.3, "NextBarClock", [](const Metronome& m) { return m.NextBarClock(); }, 12.0},
        {10.3, "NextBarsClock(2)", [](const Metronome& m) { return m.NextBarsClock(2); }, 14.0},
        {10.3, "NextSubBeatClock(0.25)",
         [](const Metronome& m) { return m.NextSubBeatClock(0.25); }, 10.375},
        {10.3, "NextSubBeatsClock(0.5, 3)",
         [](const Metronome& m) { return m.NextSubBeatsClock(0.5, 3); }, 11.0},
        {10.3, "NextSubBarClock(0.5)", [](const Metronome& m) { return m.NextSubBarClock(0.5); },
         11.0},
        {10.3, "NextSubBarsClock(0.25, 3)",
         [](const Metronome& m) { return m.NextSubBarsClock(0.25, 3); }, 11.5},
        // Exactly on a beat: the next beat is the following one, the current one is now.
        {10.0, "NextBeatClock", [](const Metronome& m) { return m.NextBeatClock(); }, 10.5},
        {10.0, "NextBeatsClock(0)", [](const Metronome& m) { return m.NextBeatsClock(0); }, 10.0},
        {0.0, "NextBarClock", [](const Metronome& m) { return m.NextBarClock(); }, 2.0},
        // Ties between two grid instants go to the earlier one.
        {10.125, "Closest(0.5)", [](const Metronome& m) { return m.ClosestBeatFractionClock(0.5); },
         10.0},
        {10.126, "Closest(0.5)", [](const Metronome& m) { return m.ClosestBeatFractionClock(0.5); },
         10.25},
        {10.124, "Closest(0.5)", [](const Metronome& m) { return m.ClosestBeatFractionClock(0.5); },
         10.0},
        {10.25, "Closest(0.5)", [](const Metronome& m) { return m.ClosestBeatFractionClock(0.5); },
         10.25},
    };
    for (const GridCase& c : cases) {
        clock.now = c.now;
        EXPECT_DOUBLE_EQ(c.op(metronome), c.expected) << c.what << " at " << c.now;
    }
}

// After a change of tempo the grid starts at the instant the new tempo took over and runs on
// backwards before it: 100 bpm (beats of 0.6 s, bars of 2.4 s) from 2.2 s.
TEST_F(MetronomeTest, ARetimedGridStartsAtItsOrigin) {
    metronome.Retime(100, 4, 2.2);
    EXPECT_DOUBLE_EQ(metronome.BeatDuration(), 0.6);
    EXPECT_DOUBLE_EQ(metronome.BarDuration(), 2.4);
    EXPECT_EQ(metronome.Origin(), 2.2);
    // 2.4 s at 48 kHz; the origin moves the grid but not its lengths.
    EXPECT_EQ(metronome.GetBarSamples(48000), 115200);
    // Bars start at 2.2, 4.6 and 7.0, so two bars from 7.1 is 7.0 + 4.8 = 11.8. At 0.9 the beat
    // index is about -2.17 and must round down to -3, giving 2.2 - 1.8 = 0.4; cutting towards zero
    // would give 1.0, which is later than now.
    const GridCase cases[] = {
        {2.2, "NextBeatClock", [](const Metronome& m) { return m.NextBeatClock(); }, 2.8},
        {2.2, "NextBeatsClock(0)", [](const Metronome& m) { return m.NextBeatsClock(0); }, 2.2},
        {3.0, "NextBarClock", [](const Metronome& m) { return m.NextBarClock(); }, 4.6},
        {7.0, "NextBarsClock(0)", [](const Metronome& m) { return m.NextBarsClock(0); }, 7.0},
        {7.1, "NextBarsClock(2)", [](const Metronome& m) { return m.NextBarsClock(2); }, 11.8},
        {3.0, "NextSubBeatClock(2)", [](const Metronome& m) { return m.NextSubBeatClock(2); }, 3.4},
        {3.0, "Closest(0.5)", [](const Metronome& m) { return m.ClosestBeatFractionClock(0.5); },
         3.1},
        {2.94, "Closest(0.5)", [](const Metronome& m) { return m.ClosestBeatFractionClock(0.5); },
         2.8},
        // Before the origin: the same grid, counted backwards.
        {0.9, "NextBeatsClock(0)", [](const Metronome& m) { return m.NextBeatsClock(0); }, 0.4},
        {1.0, "NextBeatsClock(0)", [](const Metronome& m) { return m.NextBeatsClock(0); }, 1.0},
        {1.0, "NextBarClock", [](const Metronome& m) { return m.NextBarClock(); }, 2.2},
        {0.0, "NextBeatClock", [](const Metronome& m) { return m.NextBeatClock(); }, 0.4},
    };
    for (const GridCase& c : cases) {
        clock.now = c.now;
        // Sums of 2.2 and multiples of 0.6 have no exact binary form, hence a tolerance instead of
        // equality.
        EXPECT_NEAR(c.op(metronome), c.expected, 1e-12) << c.what << " at " << c.now;
    }
    // An instant on the grid that reads a rounding error below it is on it: the next beat
    // after the fifth one is the sixth, never the fifth again.
    clock.now = 2.2 + 5 * 0.6;
    const double fifth = metronome.NextBeatsClock(0);
    EXPECT_NEAR(fifth, 5.2, 1e-12);
    // The true gap is a whole beat of 0.6 s; returning the fifth beat again would leave a gap near
    // zero.
    EXPECT_GT(metronome.NextBeatClock() - clock.now, 0.5);
    // Repeats the check on 199 beats, since the rounding error differs from one multiple to the
    // next.
    for (int k = 1; k < 200; ++k) {
        clock.now = metronome.Origin() + k * metronome.BeatDuration();
        EXPECT_GT(metronome.NextBeatClock(), clock.now + 0.59) << "beat " << k;
        EXPECT_NEAR(metronome.NextBeatsClock(0), clock.now, 1e-9) << "beat " << k;
    }
    // Same tempo, whatever the origin.
    Metronome other;
    EXPECT_FALSE(metronome.SameTempo(other));
    // Matches tempo and meter but keeps origin 0 against 2.2, so only the origin differs.
    other.Retime(100, 4, 0);
    EXPECT_TRUE(metronome.SameTempo(other));
    other.SetBeatsPerBar(3);
    EXPECT_FALSE(metronome.SameTempo(other));
    // A tempo without a grid is not taken; the origin still moves.
    metronome.Retime(0, 0, 5.0);
    EXPECT_EQ(metronome.BPM(), 100.0f);
    EXPECT_EQ(metronome.BeatsPerBar(), 4u);
    EXPECT_EQ(metronome.Origin(), 5.0);
}

TEST_F(MetronomeTest, ReadsTheDspClockThroughTheSource) {
    clock.now = 3.25;
    EXPECT_EQ(metronome.Clock(), 3.25);
    EXPECT_EQ(metronome.DspTime(), 3.25);
    // A given instant comes back unchanged, although the clock reads 3.25.
    EXPECT_EQ(metronome.GetDspTime(7.5), 7.5);
}

// With no grid step to divide by, a query returns now itself. A zero tempo set through SetBPM
// takes the grid away, whereas Retime keeps the old tempo; a zero fraction does the same at a
// sound tempo.
TEST_F(MetronomeTest, ATempoWithoutGridDoesNotFault) {
    clock.now = 10.3;
    metronome.SetBPM(0);
    EXPECT_EQ(metronome.NextBeatClock(), 10.3);
    EXPECT_EQ(metronome.ClosestBeatFractionClock(0.5), 10.3);
    metronome.SetBPM(120);
    EXPECT_EQ(metronome.NextSubBeatClock(0), 10.3);
}

TEST_F(MetronomeTest, WaitForClockStopsAtTheFirstQueryAtOrPastTheTarget) {
    // The clock is moved after the wait is built, so each keepWaiting() call has to read it anew.
    WaitForClock<double> wait(metronome, 10.5);
    const std::pair<double, bool> queries[] = {
        {10.0, true}, {10.4999, true}, {10.5, false}, {11, false}};
    for (auto [now, keepWaiting] : queries) {
        clock.now = now;
        EXPECT_EQ(wait.keepWaiting(), keepWaiting) << now;
    }
}

}  // namespace
