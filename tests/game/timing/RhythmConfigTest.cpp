/*
 * Checks the values a RhythmConfig derives from its metronome: travel speed, ball interval, and
 * the emission, death and collision instants. The first fixture sets fields directly and moves a
 * ManualClock, so each instant can be compared with its grid. The second writes small JSON assets
 * to a temporary directory and loads them, checking that good values reach the durations and that
 * bad ones are reported by field name while the defaults stay.
 */
#include <cmath>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "Game/Timing/RhythmConfig.h"
#include "engine/core/Content.h"
#include "game/timing/ManualClock.h"

namespace {

class RhythmConfigTest : public ::testing::Test {
protected:
    ManualClock clock;
    RhythmConfig config;
};

TEST_F(RhythmConfigTest, TempoDerivedValues) {
    struct Case {
        float bpm, unitsPerBeat, beatsPerBall;
        double speed, unitDuration, interval;
    };
    // Speed is unitsPerBeat over the beat, a unit's duration is the inverse, and the interval is
    // BeatsPerBall beats. At 90 bpm the beat is 2/3 s, so one unit per beat gives speed 1.5 and
    // two beats per ball give 4/3 s.
    const Case cases[] = {
        {120, 1, 1, 2.0, 0.5, 0.5},
        {120, 2, 1, 4.0, 0.25, 0.5},
        {90, 1, 2, 1.5, 2.0 / 3.0, 4.0 / 3.0},
        {60, 0.5f, 0.5f, 0.5, 2.0, 0.5},
    };
    for (const Case& c : cases) {
        config.metronome.SetBPM(c.bpm);
        config.unitsPerBeat = c.unitsPerBeat;
        config.BeatsPerBall = c.beatsPerBall;
        EXPECT_DOUBLE_EQ(config.Speed(), c.speed) << c.bpm << " bpm";
        EXPECT_DOUBLE_EQ(config.UnitDuration(), c.unitDuration) << c.bpm << " bpm";
        EXPECT_DOUBLE_EQ(config.Interval(), c.interval) << c.bpm << " bpm";
    }
}

// A level at 128 bpm whose grid starts at 3.1 s (where the music changed tempo): a unit of
// travel takes a beat of 0.46875 s; balls leave every two beats, live sixteen, and meet blocks
// on the half-unit grid from the origin; every one of those instants is a whole DSP frame at
// 48 kHz (the beat is 22500 frames).
TEST_F(RhythmConfigTest, ARetimedRhythmKeepsEveryInstantOnItsOwnGrid) {
    config.metronome.Retime(128, 4, 3.1);
    config.BeatsPerBall = 2;
    EXPECT_DOUBLE_EQ(config.UnitDuration(), 0.46875);
    EXPECT_DOUBLE_EQ(config.Speed(), 128.0 / 60.0);
    EXPECT_DOUBLE_EQ(config.Interval(), 0.9375);
    const double beat = 0.46875, origin = 3.1;
    auto frames = [](double t) { return t * 48000; };
    // Covers the origin itself, instants between grid points and, with 1.0, a time before the
    // origin.
    for (double now : {3.1, 3.2, 3.5, 4.0, 7.77, 20.05, 1.0}) {
        clock.now = now;
        const double emit = config.NextEmitClock();
        // Strictly later: at 3.1, which is an emission instant, the next one is 3.1 + 0.9375 =
        // 4.0375.
        EXPECT_GT(emit, now);
        EXPECT_LE(emit - now, 2 * beat + 1e-12) << now;
        // std::remainder measures to the nearest multiple, so an instant a rounding error short of
        // the grid also gives about 0, where fmod would give almost a full period.
        EXPECT_NEAR(std::remainder(emit - origin, 2 * beat), 0, 1e-9) << now;
        const double death = config.NextDeathClock();
        EXPECT_NEAR(std::remainder(death - origin, beat), 0, 1e-9) << now;
        // The sixteen beats count from the start of the current beat, so more than fifteen are
        // still left at now.
        EXPECT_GT(death - now, 15 * beat) << now;
        const double hit = config.CurrentCollisionClock();
        // The nearest point of a half-beat grid is at most a quarter beat away.
        EXPECT_LE(std::fabs(hit - now), beat / 4 + 1e-12) << now;
        EXPECT_NEAR(std::remainder(hit - origin, beat / 2), 0, 1e-9) << now;
        // A quarter beat is 5625 frames, so even the finest of these grids falls on whole frames.
        const double quarter = config.CurrentHalfCollisionClock();
        EXPECT_NEAR(std::remainder(quarter - origin, beat / 4), 0, 1e-9) << now;
        // Notes are asked for at these instants: each lands on a whole frame (3.1 s is one).
        for (double t : {emit, death, hit, quarter})
            EXPECT_NEAR(frames(t), std::round(frames(t)), 1e-6) << t;
    }
}

TEST_F(RhythmConfigTest, EmissionAndDeathInstants) {
    // The current beat starts at 10.0, so sixteen beats of 0.5 s end at 18.0. Below, two beats per
    // ball make a 1 s emission grid with 11.0 next, and a life of four beats ends at 10.0 + 2.0.
    clock.now = 10.3;
    EXPECT_DOUBLE_EQ(config.NextEmitClock(), 10.5);
    EXPECT_DOUBLE_EQ(config.NextDeathClock(), 18.0);
    config.BeatsPerBall = 2;
    config.lifeTimeInBeats = 4;
    EXPECT_DOUBLE_EQ(config.NextEmitClock(), 11.0);
    EXPECT_DOUBLE_EQ(config.NextDeathClock(), 12.0);
}

// At one unit per beat the collision grids are the metronome's half and quarter beats; at
// other speeds they stay half and a quarter of a unit's travel.
TEST_F(RhythmConfigTest, CollisionGridsAreHalfAndQuarterUnitsOfTravel) {
    // 10.124 to 10.126 straddle the tie between two half-beat instants, so both sides and the tie
    // itself are compared.
    const double nows[] = {10.0, 10.1, 10.124, 10.125, 10.126, 10.3, 10.37, 10.49};
    for (double now : nows) {
        clock.now = now;
        config.unitsPerBeat = 1;
        // Multiplying by unitsPerBeat matches the collision grid only because it is 1. At 2 the
        // collision spacing is 0.125 s, while this beat fraction would be a whole beat.
        EXPECT_DOUBLE_EQ(config.CurrentCollisionClock(),
                         config.metronome.ClosestBeatFractionClock(config.unitsPerBeat * 0.5))
            << now;
        EXPECT_DOUBLE_EQ(config.CurrentHalfCollisionClock(),
                         config.metronome.ClosestBeatFractionClock(config.unitsPerBeat * 0.25))
            << now;
    }
    for (float unitsPerBeat : {0.5f, 1.0f, 2.0f, 4.0f}) {
        config.unitsPerBeat = unitsPerBeat;
        for (double now : nows) {
            clock.now = now;
            double t = config.CurrentCollisionClock();
            double spacing = config.UnitDuration() / 2;
            EXPECT_LE(std::abs(t - now), spacing / 2 + 1e-12) << unitsPerBeat << " at " << now;
            // The metronome's origin is still 0, so an instant on the grid is a whole number of
            // spacings.
            double steps = t / spacing;
            EXPECT_NEAR(steps, std::round(steps), 1e-9) << unitsPerBeat << " at " << now;
            // Between two collision instants a ball travels half a unit along each axis.
            EXPECT_DOUBLE_EQ(config.Speed() * spacing, 0.5);
        }
    }
    config.unitsPerBeat = 2;
    clock.now = 10.3;
    // 10.3 / 0.125 is 82.4, nearest 82; on the finer grid 10.3 / 0.0625 is 164.8, nearest 165.
    EXPECT_DOUBLE_EQ(config.CurrentCollisionClock(), 10.25);        // grid 0.125 s
    EXPECT_DOUBLE_EQ(config.CurrentHalfCollisionClock(), 10.3125);  // grid 0.0625 s
}

// Needs no ManualClock: these tests read durations and fields, not instants relative to now.
class RhythmConfigContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) / "rondo-rhythm-content";
        std::filesystem::create_directories(dir);
    }
    std::shared_ptr<RhythmConfig> Load(const std::string& name, const std::string& json,
                                       std::vector<std::string>& errors) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the database reads it. An earlier file of the same name is overwritten.
        std::ofstream(dir / name) << json;
        // A new database for each call, so an asset loaded earlier under the same name cannot
        // stand in for this one.
        engine::AssetDatabase assets(dir.string());
        return assets.Load<RhythmConfig>(name, &errors);
    }
    std::filesystem::path dir;
};

TEST_F(RhythmConfigContentTest, AuthoredValuesAndRecomputedCaches) {
    std::vector<std::string> errors;
    auto config = Load("Rhythm.asset.json",
                       R"({"type": "RhythmConfig", "metronome": {"bpm": 90, "beatsPerBar": 3},
                           "unitsPerBeat": 2, "BeatsPerBall": 0.5, "lifeTimeInBeats": 8})",
                       errors);
    ASSERT_TRUE(config);
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // 2/3 s rather than the default 0.5 s shows that the durations were recomputed from the loaded
    // tempo.
    EXPECT_DOUBLE_EQ(config->metronome.BeatDuration(), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(config->metronome.BarDuration(), 2.0);
    EXPECT_EQ(config->unitsPerBeat, 2);
    EXPECT_EQ(config->BeatsPerBall, 0.5f);
    EXPECT_EQ(config->lifeTimeInBeats, 8);
}

TEST_F(RhythmConfigContentTest, ValuesWithoutAGridAreRejectedByName) {
    struct Case {
        const char* json;
        const char* field;
    };
    // Three kinds of bad input: a number out of range, a key that is not a field (tempo), and a
    // string where a number belongs.
    const Case cases[] = {
        {R"({"type": "RhythmConfig", "metronome": {"bpm": 0}})", "metronome.bpm"},
        {R"({"type": "RhythmConfig", "metronome": {"beatsPerBar": 0}})", "metronome.beatsPerBar"},
        {R"({"type": "RhythmConfig", "metronome": {"tempo": 100}})", "metronome.tempo"},
        {R"({"type": "RhythmConfig", "unitsPerBeat": -1})", "unitsPerBeat"},
        {R"({"type": "RhythmConfig", "BeatsPerBall": 0})", "BeatsPerBall"},
        {R"({"type": "RhythmConfig", "unitsPerBeat": "fast"})", "unitsPerBeat"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        auto config = Load("Bad.asset.json", c.json, errors);
        // Has to stop the test on failure, because the next lines index errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.json;
        EXPECT_NE(errors[0].find("Bad.asset.json"), std::string::npos) << errors[0];
        // The closing quote makes the whole field path match, not just the start of a longer one.
        EXPECT_NE(errors[0].find(std::string("field 'RhythmConfig.") + c.field + "'"),
                  std::string::npos)
            << errors[0];
        // The defaults stand, so every duration stays finite.
        ASSERT_TRUE(config) << c.json;
        EXPECT_DOUBLE_EQ(config->metronome.BeatDuration(), 0.5) << c.json;
        EXPECT_DOUBLE_EQ(config->metronome.BarDuration(), 2.0) << c.json;
        EXPECT_DOUBLE_EQ(config->UnitDuration(), 0.5) << c.json;
        EXPECT_DOUBLE_EQ(config->Interval(), 0.5) << c.json;
    }
}

}  // namespace
