// The level music: which triggers a scene sets, from its level number (0 for the initial scene)
// or its intermission number, and that every scene change first clears what the last one set.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "../audio/SoundTestSupport.h"
#include "Game/Audio/MusicManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Content.h"
#include "support/EngineFixture.h"

using engine::GameObject;
namespace fs = std::filesystem;

namespace {

// Each name is joined with both layer names, giving 14 trigger parameters such as "Music Seven"
// and "Ambience Seven". A part used in the lists below needs its name here, or the state machine
// has no trigger for it.
const char* NAMES[] = {"Off", "Title", "Levels A", "Seven", "Last", "Quiet", "Pause"};

// The fixture writes a small controller file to a folder of its own, starts the engine on that
// folder and gives the manager short part lists. The tests call StartScene directly and read back
// which triggers are set. The controller has one idle state and no transitions, so nothing
// consumes a trigger before it is read.
class MusicManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        dir_ = testsupport::PerTestPath("music-manager");
        fs::create_directories(dir_);
        std::string parameters;
        for (const char* layer : {"Music", "Ambience"})
            for (const char* name : NAMES)
                parameters += std::string(parameters.empty() ? "" : ", ") + "{\"name\": \"" +
                              layer + " " + name + "\", \"kind\": \"Trigger\"}";
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before it is loaded below.
        std::ofstream(dir_ / "Music.controller.json")
            << R"({"type": "AnimatorController", "parameters": [)" << parameters
            << R"(], "layers": [{"name": "Music", "states": [{"name": "Idle"}]}]})";
        // The test folder is the content root, so files are loaded from it by bare name.
        Start(testsupport::TestOptions(false, dir_.string()));
        auto& go = GameObject::Create("Music");
        machine_ = &go.AddComponent<engine::Animator>();
        std::vector<std::string> errors;
        machine_->SetController(
            eng().assets().Load<engine::AnimatorController>("Music.controller.json", &errors));
        ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        manager_ = &go.AddComponent<MusicManager>();
        manager_->musicStateMachine = *machine_;
        // Indexed by level number: entry 0 is for the initial scene, 1 to 6 share a part, 7 and 8
        // have their own. Level40 therefore falls back to entry 8, "Last".
        manager_->levelMusic = {Part("Title"),    Part("Levels A"), Part("Levels A"),
                                Part("Levels A"), Part("Levels A"), Part("Levels A"),
                                Part("Levels A"), Part("Seven"),    Part("Last")};
        // The null entry 0 stands for silence on this layer, which sets "Ambience Off".
        manager_->levelAmbience = {nullptr,       Part("Quiet"), Part("Quiet"),
                                   Part("Quiet"), Part("Quiet"), Part("Quiet"),
                                   Part("Quiet"), Part("Seven"), Part("Last")};
        manager_->intermissionAmbience = {nullptr, Part("Quiet"), Part("Pause")};
    }
    void TearDown() override {
        // The engine goes before its content folder is deleted; machine_ and manager_ dangle from
        // here on.
        engine_.reset();
        fs::remove_all(dir_);
    }
    // Only the name is filled in, since the trigger is chosen by name and no sound is played.
    static std::shared_ptr<MusicPartNamed> Part(const char* name) {
        auto p = std::make_shared<MusicPartNamed>();
        p->partName = name;
        return p;
    }
    // The triggers that are set, as "Music X" / "Ambience Y".
    std::vector<std::string> SetTriggers() const {
        std::vector<std::string> out;
        // Triggers come out in the order the controller declares them, so callers sort before
        // comparing.
        for (auto& p : machine_->parameters())
            if (machine_->GetBool(p.nameHash)) out.push_back(p.name);
        return out;
    }

    fs::path dir_;
    engine::Animator* machine_ = nullptr;
    MusicManager* manager_ = nullptr;
};

TEST_F(MusicManagerTest, EachSceneSetsOneTriggerPerLayerFromItsNumber) {
    const struct {
        int buildIndex;
        const char* name;
        std::vector<std::string> triggers;
        bool warns;
    } cases[] = {
        {2, "Title", {"Music Title", "Ambience Off"}, false},   // the initial scene: entry 0
        {2, "Level5", {"Music Title", "Ambience Off"}, false},  // by index, whatever its name
        {3, "Level1", {"Music Levels A", "Ambience Quiet"}, false},
        {9, "Level7", {"Music Seven", "Ambience Seven"}, false},
        {9, "Level007", {"Music Seven", "Ambience Seven"}, false},
        {4, "Intermission2", {"Music Off", "Ambience Pause"}, false},
        {4, "Intermission0", {"Music Off", "Ambience Off"}, false},  // a null entry is Off
        {6, "Credits", {"Music Off", "Ambience Off"}, false},
        {6, "Level 1", {"Music Off", "Ambience Off"}, false},
        {12, "Level40", {"Music Last", "Ambience Last"}, true},  // past the end: the last entry
        {13, "Intermission9", {"Music Off", "Ambience Pause"}, true},
    };
    // All cases run on one manager with no reset between them, so a trigger left from the case
    // before would also fail the comparison.
    for (auto& c : cases) {
        soundtest::LogRecorder log;
        // The last argument is the build index of the initial scene. A scene with index 2 takes
        // entry 0 even when called "Level5"; for the others the number in the name decides, so
        // index 9 with "Level7" gives entry 7.
        manager_->StartScene(c.buildIndex, c.name, 2);
        auto want = c.triggers;
        std::sort(want.begin(), want.end());
        auto got = SetTriggers();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << c.name;
        bool warned = false;
        for (auto& l : log.lines) warned = warned || l.type == engine::LogType::Warning;
        EXPECT_EQ(warned, c.warns) << c.name;
        EXPECT_TRUE(log.Errors().empty()) << c.name;
    }
}

TEST_F(MusicManagerTest, ASceneChangeClearsTheTriggersTheLastOneLeft) {
    machine_->SetTrigger("Music Seven");  // set for an earlier scene and never consumed
    machine_->SetTrigger("Ambience Pause");
    manager_->StartScene(3, "Level1", 2);
    auto got = SetTriggers();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"Ambience Quiet", "Music Levels A"}));
    // "Ambience Quiet" is expected again because intermission 1 asks for it too, while the level's
    // music trigger must be gone.
    manager_->StartScene(4, "Intermission1", 2);
    got = SetTriggers();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"Ambience Quiet", "Music Off"}));
}

TEST_F(MusicManagerTest, WithoutAStateMachineItSaysSoAndChangesNothing) {
    // Only the manager's reference is dropped. The animator itself lives on, so SetTriggers can
    // still show that nothing was set on it.
    manager_->musicStateMachine.Reset();
    soundtest::LogRecorder log;
    manager_->StartScene(3, "Level1", 2);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(SetTriggers().empty());
}

// Each level is brought to the game's loudness by its trim on the mixer; every other scene, and a
// level the list does not reach, plays at 0 dB, so a trim never leaks from one scene to the next.
TEST_F(MusicManagerTest, EachLevelSetsItsLoudnessTrimAndOtherScenesPlayAtUnity) {
    std::ofstream(dir_ / "Mix.mixer.json")
        << R"({"type": "AudioMixer", "groups": [{"name": "Master"}, {"name": "Level", "parent": "Master"}],
              "exposedParameters": [{"name": "Level Loudness", "group": "Level"}]})";
    std::vector<std::string> errors;
    manager_->mixer = eng().assets().Load<engine::AudioMixer>("Mix.mixer.json", &errors);
    ASSERT_TRUE(manager_->mixer && errors.empty()) << ::testing::PrintToString(errors);
    // Indexed by level number like the part lists, but a level past the end gets 0 dB without an
    // error instead of the last entry. Entries 3 and 4 are unusable on purpose: each must give 0
    // dB and one error.
    manager_->levelLoudness = {2.0f, -4.5f, 1.5f, std::nanf(""), -90.0f};
    const struct {
        int buildIndex;
        const char* name;
        float dB;
        bool error;
    } cases[] = {
        {3, "Level1", -4.5f, false}, {2, "Title", 2.0f, false},  // the initial scene: entry 0
        {4, "Level2", 1.5f, false},  {5, "Intermission1", 0.0f, false}, {4, "Level2", 1.5f, false},
        {6, "Credits", 0.0f, false}, {12, "Level40", 0.0f, false},  // not measured yet: as authored
        {7, "Level3", 0.0f, true},                                  // not a number
        {8, "Level4", 0.0f, true},                                  // out of range
    };
    for (auto& c : cases) {
        soundtest::LogRecorder log;
        manager_->StartScene(c.buildIndex, c.name, 2);
        // A start value no case expects, so a read that wrote nothing could not pass.
        float dB = 99;
        ASSERT_TRUE(manager_->mixer->GetFloat("Level Loudness", dB));
        EXPECT_FLOAT_EQ(dB, c.dB) << c.name;
        EXPECT_EQ(log.Errors().size(), c.error ? 1u : 0u) << c.name;
    }
    // The mixer exposes no parameter of this name. Level1 has a valid trim, so the single error
    // can only come from the name.
    manager_->loudnessParameter = "Missing";
    soundtest::LogRecorder log;
    manager_->StartScene(3, "Level1", 2);
    EXPECT_EQ(log.Errors().size(), 1u) << "an unknown parameter is an error";
}

}  // namespace
