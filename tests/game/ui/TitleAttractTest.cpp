// The title's attract loop: balls fold back and forth inside their box one unit a beat, every
// wall is met on a whole beat, and every meeting (and only those) schedules a note at exactly
// that beat's instant, never one that has passed when the loop starts.

#include <gtest/gtest.h>

#include <cmath>

#include "UI/TitleAttract.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

class TitleAttractTest : public testsupport::EngineTest {
protected:
    TitleAttract& Make() {
        auto& go = GameObject::Create("Attract");
        go.SetActive(false);
        auto& attract = go.AddComponent<TitleAttract>();
        attract.boxMin = {-2, -1};
        attract.boxSize = {6, 4};
        attract.bpm = 120;
        attract.balls = {{{0, 0}, {1, 1}, engine::Color::white()},
                         {{4, 3}, {-1, -1}, engine::Color::white()}};
        go.SetActive(true);
        return attract;
    }
};

bool OnWall(float v, float low, float size) {
    return std::fabs(v - low) < 1e-4f || std::fabs(v - (low + size)) < 1e-4f;
}

TEST_F(TitleAttractTest, BallsFoldInsideTheirBoxAndMeetTheWallsOnWholeBeats) {
    TitleAttract& a = Make();
    const struct {
        size_t ball;
        double beats;
        engine::Vector2 at;
    } cases[] = {
        {0, 0, {0, 0}},  {0, 1, {1, 1}},  {0, 2.5, {2.5, 2.5}},  {0, 4, {4, 2}},
        {0, 5, {3, 1}},  {0, 7, {1, -1}}, {0, 8.5, {-0.5, 0.5}}, {1, 0, {4, 3}},
        {1, 4, {0, -1}}, {1, 6, {-2, 1}}, {1, -2, {2, 1}},  // before beat 0: folded too
    };
    for (const auto& c : cases) {
        const engine::Vector2 p = a.PositionAt(c.ball, c.beats);
        EXPECT_NEAR(p.x, c.at.x, 1e-4f) << "ball " << c.ball << " beat " << c.beats;
        EXPECT_NEAR(p.y, c.at.y, 1e-4f) << "ball " << c.ball << " beat " << c.beats;
    }
    for (size_t ball = 0; ball < 2; ++ball)
        for (long beat = 0; beat < 40; ++beat) {
            const engine::Vector2 p = a.PositionAt(ball, static_cast<double>(beat));
            const bool wall = OnWall(p.x, -2, 6) || OnWall(p.y, -1, 4);
            EXPECT_EQ(a.BouncesOn(ball, beat), wall) << "ball " << ball << " beat " << beat;
        }
}

TEST_F(TitleAttractTest, EveryWallMeetingSchedulesOneNoteOnItsBeatAndNoneLate) {
    RunUntil(1.3);  // the loop starts past beat 2: beats 0..2 are not played late
    TitleAttract& a = Make();
    RunUntil(12);
    const double start = 1.3;
    std::vector<std::pair<double, size_t>> want;
    for (long beat = 0; beat <= 24; ++beat) {
        const double at = 0.5 * static_cast<double>(beat);
        for (size_t ball = 0; ball < 2; ++ball)
            if (at > start && a.BouncesOn(ball, beat)) want.emplace_back(at, ball);
    }
    std::vector<std::pair<double, size_t>> got;
    for (const auto& s : a.scheduled())
        if (s.time <= 12) got.emplace_back(s.time, s.index);
    EXPECT_EQ(got, want);
    EXPECT_FALSE(got.empty());
}

}  // namespace
