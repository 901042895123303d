// Level numbers from scene names, and the order and content of the scene events as content
// scenes are activated beside the meta scene.

#include <gtest/gtest.h>

#include "SceneFlowFixture.h"
#include "SceneManagement/SceneEvents.h"
#include "SceneManagement/SceneExtensions.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// One name and the numbers both parsers must return for it; -1 means the name is not of that kind,
// so no row holds two real numbers.
struct NameCase {
    const char* name;
    int level;
    int intermission;
};

TEST(SceneExtensions, NumbersFromNames) {
    // The digits must run from the prefix to the end of the name. Leading zeros are accepted, so
    // "Level007" gives 7, and the largest accepted number is the 32-bit maximum.
    const NameCase cases[] = {
        {"Level1", 1, -1},
        {"Level0", 0, -1},
        {"Level007", 7, -1},
        {"Level12", 12, -1},
        {"Level2147483647", 2147483647, -1},
        {"Level2147483648", -1, -1},  // does not fit 32 bits
        {"level1", -1, -1},
        {"Level", -1, -1},
        {"Level1a", -1, -1},
        {"Level 1", -1, -1},
        {"Level-1", -1, -1},
        {"XLevel1", -1, -1},
        {"Level\xd9\xa1", -1, -1},  // an Arabic-Indic digit is not 0 to 9
        {"Intermission3", -1, 3},
        {"Intermission03", -1, 3},
        {"intermission3", -1, -1},
        {"Intermission", -1, -1},
        {"", -1, -1},
        {"Title", -1, -1},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(SceneExtensions::GetLevelNumber(c.name), c.level) << c.name;
        EXPECT_EQ(SceneExtensions::GetIntermissionNumber(c.name), c.intermission) << c.name;
    }
}

// Records what SceneEvents raises as short strings in the order of arrival, so that a test can
// compare content and order against one list.
class SceneEventsTest : public sceneflow::SceneFlowTest {
protected:
    void SetUp() override {
        SceneFlowTest::SetUp();
        // A meta scene with nothing but the scene events (no loader that loads on its own).
        meta = SceneManager::LoadSceneFromPath("scenes/EventsOnly.scene.json");
        ASSERT_TRUE(meta.IsValid());
        events = SceneEvents::Instance();
        ASSERT_NE(events, nullptr);
        // The subscriptions are made before the first step, so anything raised during Start would
        // land in got, which the first test requires to be empty.
        _subs.push_back(events->typeChanged.Subscribe(
            [this](bool l) { got.push_back(l ? "type:level" : "type:other"); }));
        _subs.push_back(events->levelChanged.Subscribe(
            [this](int n) { got.push_back("level:" + std::to_string(n)); }));
        _subs.push_back(events->sceneChanged.Subscribe([this] { got.push_back("scene"); }));
        Step();  // SceneEvents.Start: the meta alone is active, nothing is raised
    }
    // The handlers capture this fixture, so their handles are dropped before the engine is taken
    // down.
    void TearDown() override {
        _subs.clear();
        SceneFlowTest::TearDown();
    }

    // Loads `name` beside the meta scene, unloads the content scene before it, and activates it.
    std::vector<std::string> Activate(const std::string& name) {
        // Cleared before the unload, so an event raised by unloading or loading would show in the
        // returned list too, not just those of the activation.
        got.clear();
        if (current.IsValid()) {
            // The unload is asynchronous and gets a frame to finish before the next content scene
            // is loaded.
            SceneManager::UnloadSceneAsync(current);
            Step();
        }
        // An empty name stands for a scene made in code, which has no place in the build list.
        current = name.empty() ? SceneManager::CreateScene("Made At Run Time")
                               : SceneManager::LoadScene(name);
        SceneManager::SetActiveScene(current);
        return got;
    }

    Scene meta, current;
    SceneEvents* events = nullptr;
    std::vector<std::string> got;

private:
    std::vector<Subscription> _subs;
};

using Events = std::vector<std::string>;

// The kind is raised on the first activation and when it flips: Level1 to Level2 gives no type
// event, Level2 to Intermission1 does. Title and the intermission raise no level event.
TEST_F(SceneEventsTest, KindChangesComeFirstLevelsNextSceneLast) {
    EXPECT_TRUE(got.empty()) << "the meta scene alone raises nothing";
    EXPECT_EQ(Activate("Title"), (Events{"type:other", "scene"}));
    EXPECT_EQ(Activate("Level1"), (Events{"type:level", "level:1", "scene"}));
    EXPECT_EQ(Activate("Level2"), (Events{"level:2", "scene"}));
    EXPECT_EQ(Activate("Level2"), (Events{"level:2", "scene"}))
        << "a reload raises the level again";
    EXPECT_EQ(Activate("Intermission1"), (Events{"type:other", "scene"}));
    EXPECT_EQ(Activate("Level3"), (Events{"type:level", "level:3", "scene"}));
    EXPECT_EQ(events->LastLevelNumber(), 3);
}

TEST_F(SceneEventsTest, FirstActivationOfALevelRaisesItsKind) {
    EXPECT_EQ(Activate("Level2"), (Events{"type:level", "level:2", "scene"}));
}

TEST_F(SceneEventsTest, ExperimentsAndScenesOutsideTheBuildCountAsLevel999) {
    EXPECT_EQ(Activate("Sandbox"), (Events{"type:level", "level:999", "scene"}));
    EXPECT_TRUE(LogWith("not in build list").empty())
        << "an experiment in the build is not warned about";
    // Sandbox already counted as a level, so the kind stays the same and just the number and the
    // scene are raised.
    EXPECT_EQ(Activate(""), (Events{"level:999", "scene"}));
    EXPECT_EQ(LogWith("got activated"), (Events{"warning: Scene '' got activated, but is not in "
                                                "build list, having index -1 of 8 scenes"}));
}

TEST_F(SceneEventsTest, ActivatingTheMetaSceneOrTheOnlySceneIsIgnored) {
    Activate("Level1");
    got.clear();
    SceneManager::SetActiveScene(meta);
    EXPECT_TRUE(got.empty());
    // Level1 unloaded: the meta scene alone is loaded.
    SceneManager::UnloadSceneAsync(current);
    Step();
    // The meta scene is active already, so the handler is called directly, with it as both the old
    // and the new scene.
    events->ActiveSceneChanged(meta, meta);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(SceneEventsTest, ContentBoundListenersGetTheLevelAndTheKind) {
    auto& target = GameObject::Create("Switched");
    auto& source = target.AddComponent<AudioSource>();
    auto call = [&](ContentEvent& e, const char* op) {
        ContentEvent::Call c;
        // The call targets the game object, while the checks read the enabled flag of its
        // AudioSource.
        c.target = Ref<Object>(&target);
        c.operation = op;
        e.calls().push_back(c);
    };
    call(events->onTypeChanged, "SetEnabled");  // no "arg": receives isLevel
    Activate("Title");
    EXPECT_FALSE(source.enabled());
    Activate("Level1");
    EXPECT_TRUE(source.enabled());
}

TEST_F(SceneEventsTest, PauseStopsGameTimeAndAudioButNotRealTime) {
    events->SetPause(true);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(AudioListener::pause());
    double game = Time::time(), real = Time::unscaledTime();
    Step(30);
    EXPECT_EQ(Time::time(), game);
    // 30 frames of 1/60 s make the half second of real time.
    EXPECT_NEAR(Time::unscaledTime(), real + 0.5, 1e-9);
    events->SetPause(false);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(AudioListener::pause());
    Step();
    EXPECT_GT(Time::time(), game);
}

TEST_F(SceneEventsTest, ADestroyedSceneEventsLeavesNoInstanceAndNoSubscription) {
    Activate("Title");
    // Destruction takes effect in the step that follows; after it the test reads Instance() and
    // got, and no longer uses events.
    Destroy(&events->gameObject());
    Step();
    EXPECT_EQ(SceneEvents::Instance(), nullptr);
    got.clear();
    Activate("Level1");  // must not reach the destroyed component
    EXPECT_TRUE(got.empty());
}

}  // namespace
