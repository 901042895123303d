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

TEST_F(RhythmConfigTest, EmissionAndDeathInstants) {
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
    const double nows[] = {10.0, 10.1, 10.124, 10.125, 10.126, 10.3, 10.37, 10.49};
    for (double now : nows) {
        clock.now = now;
        config.unitsPerBeat = 1;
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
            double steps = t / spacing;
            EXPECT_NEAR(steps, std::round(steps), 1e-9) << unitsPerBeat << " at " << now;
            // Between two collision instants a ball travels half a unit along each axis.
            EXPECT_DOUBLE_EQ(config.Speed() * spacing, 0.5);
        }
    }
    config.unitsPerBeat = 2;
    clock.now = 10.3;
    EXPECT_DOUBLE_EQ(config.CurrentCollisionClock(), 10.25);        // grid 0.125 s
    EXPECT_DOUBLE_EQ(config.CurrentHalfCollisionClock(), 10.3125);  // grid 0.0625 s
}

class RhythmConfigContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) / "rondo-rhythm-content";
        std::filesystem::create_directories(dir);
    }
    std::shared_ptr<RhythmConfig> Load(const std::string& name, const std::string& json,
                                       std::vector<std::string>& errors) {
        std::ofstream(dir / name) << json;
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
    EXPECT_TRUE(errors.empty()) << errors.front();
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
        ASSERT_EQ(errors.size(), 1u) << c.json;
        EXPECT_NE(errors[0].find("Bad.asset.json"), std::string::npos) << errors[0];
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
