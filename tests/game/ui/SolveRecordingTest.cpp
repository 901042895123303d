#include "UI/SolveRecording.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// The recording counts from the bar the level started in, so its replay meets the same beats.
TEST(SolveRecording, TimesCountFromTheLevelsBar) {
    struct Case {
        double levelStart, bar, origin, press, anchor;
    } cases[] = {
        {0, 2, 0, 0.3, 0},         // a headless level: the run's start
        {37.25, 2, 0, 38.0, 36},   // within a bar: from its start
        {38, 2, 0, 38.5, 38},      // on a bar line: from that bar
        {10.5, 2, 0.5, 11, 10.5},  // a grid moved by a change of tempo
        {5, 0, 0, 6, 5},           // no grid: from the level's start
    };
    for (const Case& c : cases) {
        SolveRecording r;
        r.Start(c.levelStart, c.bar, c.origin);
        r.Add(SolveRecording::Kind::Down, -1, {1, 0.5f}, c.press);
        EXPECT_DOUBLE_EQ(r.anchor(), c.anchor) << c.levelStart;
        auto script = nlohmann::json::parse(r.Script(100));
        ASSERT_EQ(script.size(), 1u);
        EXPECT_DOUBLE_EQ(script[0]["time"].get<double>(), c.press - c.anchor + 100);
        EXPECT_EQ(script[0]["kind"], "down");
        EXPECT_EQ(script[0]["world"], nlohmann::json::array({1.0, 0.5}));
    }
}

TEST(SolveRecording, EventsKeepTheirOrder) {
    SolveRecording r;
    r.Start(10, 2, 0);
    for (double dsp : {10.5, 11.0, 10.9, 9.0, 11.5})  // a release dated before its press
        r.Add(SolveRecording::Kind::Down, 0, {}, dsp);
    auto script = nlohmann::json::parse(r.Script());
    std::vector<double> times;
    for (auto& e : script) times.push_back(e["time"].get<double>());
    EXPECT_EQ(times, (std::vector<double>{0.5, 1.0, 1.0, 1.0, 1.5}));
}

TEST(SolveRecording, SolvedOnceAndOnlyWhileRecording) {
    SolveRecording r;
    r.Add(SolveRecording::Kind::Down, 0, {}, 1);
    r.Solved(2);
    EXPECT_EQ(r.eventCount(), 0u);  // nothing before a level started
    EXPECT_FALSE(r.solved());
    r.Start(4, 2, 0);
    r.Solved(9);
    r.Solved(12);  // the first time the top stage came counts
    EXPECT_DOUBLE_EQ(r.solvedTime(), 5);
    r.Start(20, 2, 0);
    EXPECT_FALSE(r.solved());
}

TEST(SolveRecording, TooLongARecordingIsGivenUp) {
    SolveRecording r;
    r.Start(0, 2, 0);
    for (size_t i = 0; i <= SolveRecording::MAX_EVENTS; ++i)
        r.Add(SolveRecording::Kind::Move, 0, {}, static_cast<double>(i) * 0.01);
    EXPECT_FALSE(r.recording());
    EXPECT_EQ(r.eventCount(), 0u);
    r.Solved(3);
    EXPECT_FALSE(r.solved());  // no film of a solve that is not whole
}
