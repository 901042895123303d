// The latency estimate: the mean offset of taps from the nearest beat, stumbles left out, too
// few taps, too many astray or too widely spread refused, each for its own reason.

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Audio/LatencyEstimate.h"

namespace {

using Verdict = LatencyEstimate::Verdict;

struct Case {
    const char* name;
    std::vector<double> offsets;  // seconds from the beat, one tap a beat from beat 1
    Verdict verdict;
    double offset;  // expected mean (when Ok)
    int rejected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class LatencyEstimateCases : public ::testing::TestWithParam<Case> {};

TEST_P(LatencyEstimateCases, GivesTheMeanOfTheSteadyTaps) {
    const Case& c = GetParam();
    LatencyEstimate e(0.6, 1.2);
    for (size_t i = 0; i < c.offsets.size(); ++i)
        ASSERT_TRUE(e.AddTap(1.2 + 0.6 * static_cast<double>(i + 1) + c.offsets[i]));
    LatencyEstimate::Result r = e.Estimate();
    EXPECT_EQ(r.verdict, c.verdict);
    if (c.verdict != Verdict::Ok) return;
    EXPECT_NEAR(r.offset, c.offset, 1e-9);
    EXPECT_EQ(r.rejected, c.rejected);
    EXPECT_EQ(r.used + r.rejected, static_cast<int>(c.offsets.size()));
}

const double J = 0.001;
INSTANTIATE_TEST_SUITE_P(
    Taps, LatencyEstimateCases,
    ::testing::Values(
        Case{"ExactlyLate", std::vector<double>(8, 0.040), Verdict::Ok, 0.040, 0},
        Case{"Early", std::vector<double>(10, -0.025), Verdict::Ok, -0.025, 0},
        Case{"JitterAveragesOut",
             {0.04 - 6 * J, 0.04 + 4 * J, 0.04 + 2 * J, 0.04 - 3 * J, 0.04 + 5 * J, 0.04 - 2 * J,
              0.04 + J, 0.04 - J},
             Verdict::Ok,
             0.04,
             0},
        // A stumble a quarter of a second off and a tap ahead of the beat are left out.
        Case{"StumblesLeftOut",
             {0.2, 0.2, 0.2, 0.25, 0.2, 0.2, -0.15, 0.2, 0.2, 0.2},
             Verdict::Ok,
             0.2,
             2},
        // Bluetooth: 230 ms is still within half a beat of 600 ms.
        Case{"LongLatency", std::vector<double>(12, 0.230), Verdict::Ok, 0.230, 0},
        Case{"TooFewTaps", std::vector<double>(7, 0.04), Verdict::TooFewTaps, 0, 0},
        // Taps all over the beat: none stands out from the others, as they spread far wider
        // than taps that follow a beat.
        Case{"NoBeatFollowed",
             {0.0, 0.12, -0.2, 0.25, 0.05, -0.1, 0.18, -0.27, 0.09, 0.21, -0.05, 0.14},
             Verdict::TooSpread,
             0,
             0},
        // A steady tapper with a third of the taps astray: too many left out to trust the rest.
        Case{"ManyAstray",
             {0.04, 0.04, 0.25, 0.04, 0.04, -0.2, 0.04, 0.04, 0.22, 0.04, 0.04, -0.15},
             Verdict::TooManyLeftOut,
             0,
             0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(LatencyEstimate, TapsCountFromTheNearestBeatAndNotBeforeTheGridStarts) {
    LatencyEstimate e(0.5, 10);
    EXPECT_FALSE(e.AddTap(9.7)) << "more than half a beat before the first beat";
    EXPECT_FALSE(e.AddTap(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(e.AddTap(9.8));    // the first beat, early
    EXPECT_TRUE(e.AddTap(12.74));  // beat 5, 240 ms late
    EXPECT_TRUE(e.AddTap(12.26));  // beat 5, 240 ms early
    ASSERT_EQ(e.Taps(), 3);
    EXPECT_NEAR(e.Offsets()[0], -0.2, 1e-9);
    EXPECT_NEAR(e.Offsets()[1], 0.24, 1e-9);
    EXPECT_NEAR(e.Offsets()[2], -0.24, 1e-9);
}

TEST(LatencyEstimate, KeepsTheLatestTapsAndClears) {
    LatencyEstimate e(0.5, 0);
    for (size_t i = 0; i < LatencyEstimate::MAX_TAPS; ++i)
        e.AddTap(0.5 * static_cast<double>(i) + 0.1);
    for (int i = 0; i < 8; ++i) e.AddTap(100 + 0.5 * i + 0.02);
    EXPECT_EQ(e.Taps(), static_cast<int>(LatencyEstimate::MAX_TAPS));
    EXPECT_NEAR(e.Offsets().back(), 0.02, 1e-9);
    EXPECT_NEAR(e.Estimate().offset, 0.1, 1e-9) << "the 56 older taps still rule";
    e.Clear();
    EXPECT_EQ(e.Estimate().verdict, Verdict::TooFewTaps);
}

}  // namespace
