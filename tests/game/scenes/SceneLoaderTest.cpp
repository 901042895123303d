// Start-up and scene loading on the fixture build (Start, Meta, Title, Level1, Level2,
// Intermission1, Level3, Sandbox): the normal start's log and order, the editor case, the
// loader's dropped second request, and its indices at the ends of the list.

#include <filesystem>

#include "Persistence/Progression.h"
#include "SceneFlowFixture.h"
#include "SceneManagement/SceneEvents.h"
#include "SceneManagement/SceneList.h"
#include "SceneManagement/SceneLoader.h"
#include "engine/core/Application.h"

using namespace engine;

namespace {

class SceneLoaderTest : public sceneflow::SceneFlowTest {
protected:
    // Does not call the base SetUp, which would start an engine with the default options. The data
    // directory is emptied before the start, because a progress file from an earlier run would
    // upset the ProgressFileExists checks.
    void SetUp() override {
        auto options = testsupport::TestOptions(true, sceneflow::FixtureContent());
        options.dataDir = testsupport::PerTestPath("rondo-scene-flow").string();
        std::filesystem::remove_all(options.dataDir);
        Start(options);
    }
    // Frames until the loader has started the game (at most two seconds).
    SceneLoader& StartGame() {
        // Build index 0 is the start-up scene, which brings in the meta scene and its loader over
        // the following frames; Instance() may be null until then.
        SceneManager::LoadScene(0);
        for (int i = 0;
             i < 120 && !(SceneLoader::Instance() && SceneLoader::Instance()->gameStarted()); ++i)
            Step();
        EXPECT_NE(SceneLoader::Instance(), nullptr);
        return *SceneLoader::Instance();
    }
    // Names in the scene manager's own order. The tests compare this order too, so it shows which
    // scene was loaded first.
    std::vector<std::string> Loaded() const {
        std::vector<std::string> names;
        for (int i = 0; i < SceneManager::sceneCount(); ++i)
            names.push_back(SceneManager::GetSceneAt(i).name());
        return names;
    }
    bool ProgressFileExists() const {
        return std::filesystem::exists(Application::persistentDataPath() + "/Progression.dat");
    }
};

using Names = std::vector<std::string>;

TEST_F(SceneLoaderTest, NormalStartLogsInOrderAndShowsTheInitialSceneWithoutTouchingProgress) {
    SceneManager::LoadScene(0);
    bool startedBeforeActive = false;
    for (int i = 0; i < 60; ++i) {
        Step();
        SceneLoader* loader = SceneLoader::Instance();
        // Checked after every frame, because the final state alone could not show that the game
        // was reported as started while another scene was still active.
        if (loader && loader->gameStarted() && SceneManager::GetActiveScene().name() != "Title")
            startedBeforeActive = true;
    }
    SceneLoader* loader = SceneLoader::Instance();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->gameStarted());
    EXPECT_FALSE(startedBeforeActive);
    // Keeps only the start-up and loading lines, so other log output does not affect the order
    // check.
    Names flow;
    for (auto& l : Log())
        if (l.starts_with("SceneInitializer") || l.starts_with("Loaded Scene")) flow.push_back(l);
    EXPECT_EQ(flow, (Names{"SceneInitializer: Initializing platform 'InitializerNull'",
                           "SceneInitializer: Loading scene 1", "Loaded Scene 'Title'"}));
    EXPECT_EQ(Loaded(), (Names{"Meta", "Title"})) << "the start-up scene is gone";
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Title");
    // The loader counts in build indices: Start 0, Meta 1, Title 2.
    EXPECT_EQ(loader->CurrentSceneIndex(), 2);
    EXPECT_FALSE(ProgressFileExists());
    // No level has been active yet, so there is no last level number.
    EXPECT_EQ(SceneEvents::Instance()->LastLevelNumber(), -1);
}

TEST_F(SceneLoaderTest, LoadingALevelReplacesTheContentSceneAndSavesItsNumber) {
    SceneLoader& loader = StartGame();
    // Index 4 is Level2. The checks that follow run before any frame, so the handle must already
    // be running and the progress must already hold level 2.
    RoutineHandle first = loader.LoadScene(4);
    EXPECT_TRUE(first.running());
    EXPECT_TRUE(loader.IsLoading());
    EXPECT_EQ(loader.sceneList->GetProgression().CurrentLevel(), 2);
    // A second request while loading is dropped: same handle, progress untouched.
    RoutineHandle second = loader.LoadScene(6);
    EXPECT_EQ(second.task(), first.task());
    EXPECT_EQ(loader.sceneList->GetProgression().CurrentLevel(), 2);
    // The limit of 10 frames turns a load that never ends into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 10 && loader.IsLoading(); ++i) Step();
    EXPECT_FALSE(loader.IsLoading());
    EXPECT_EQ(Loaded(), (Names{"Meta", "Level2"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level2");
    EXPECT_EQ(SceneEvents::Instance()->LastLevelNumber(), 2);
    EXPECT_TRUE(ProgressFileExists());
    // The saved level number 2 is mapped back to its build index, 4.
    EXPECT_EQ(loader.ProgressLevelIndex(), 4);
}

TEST_F(SceneLoaderTest, AnIndexOutsideTheListLoadsNothingAndKeepsTheProgress) {
    SceneLoader& loader = StartGame();
    // The build has eight scenes, so 8 is the first index past the end. The five frames below give
    // a load that was wrongly started time to show up.
    EXPECT_FALSE(loader.LoadScene(8).running());
    EXPECT_FALSE(loader.LoadScene(-1).running());
    Step(5);
    EXPECT_EQ(Loaded(), (Names{"Meta", "Title"}));
    EXPECT_FALSE(ProgressFileExists());
    EXPECT_EQ(loader.GetSceneName(8), "");
    EXPECT_EQ(loader.GetSceneName(-1), "");
    EXPECT_EQ(loader.GetSceneName(5), "Intermission1");
}

TEST_F(SceneLoaderTest, PreviousAndNextIndicesStopAtTheEnds) {
    SceneLoader& loader = StartGame();
    // Index 3 is Level1. The scene before it is the title, which does not count as a previous
    // scene, so the result is -1 and not 2.
    EXPECT_EQ(loader.GetPreviousSceneIndex(3), -1) << "first level";
    EXPECT_EQ(loader.GetPreviousSceneIndex(4), 3);
    EXPECT_EQ(loader.GetNextSceneIndex(7), -1) << "last scene";
    EXPECT_EQ(loader.GetNextSceneIndex(6), 7);
    // These two start from the current scene, Title at index 2, instead of taking an index.
    EXPECT_EQ(loader.NextSceneIndex(), 3) << "from the title";
    EXPECT_EQ(loader.PreviousSceneIndex(), -1);
}

TEST_F(SceneLoaderTest, EditorCaseOpensTheMetaSceneBesideTheNamedSceneAndAdoptsIt) {
    // Must be set before StartGame loads the start-up scene, which is where the editor case is
    // chosen.
    engine_->SetEditorScene("scenes/Level2.scene.json");
    SceneLoader& loader = StartGame();
    Step(2);  // the start-up scene unloads
    // Level2 stands first here, unlike after a normal start, because it was open before the meta
    // scene was added.
    EXPECT_EQ(Loaded(), (Names{"Level2", "Meta"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level2");
    EXPECT_EQ(loader.CurrentSceneIndex(), 4);
    EXPECT_TRUE(LogWith("Loaded Scene").empty()) << "adopted, not loaded";
    EXPECT_EQ(LogWith("SceneInitializer: Initializing platform").size(), 1u);
    EXPECT_EQ(SceneEvents::Instance()->LastLevelNumber(), 2);
    EXPECT_FALSE(ProgressFileExists());
    EXPECT_TRUE(engine_->IsOptionClaimed("--scene"));
}

TEST_F(SceneLoaderTest, EditorCaseWithASceneOutsideTheBuildCountsAsLevel999) {
    engine_->SetEditorScene("scenes/Loose.scene.json");
    SceneLoader& loader = StartGame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Loose");
    // A scene outside the build has no index, so the loader reports -1, while the scene events
    // still treat it as a level.
    EXPECT_EQ(loader.CurrentSceneIndex(), -1);
    EXPECT_EQ(SceneEvents::Instance()->LastLevelNumber(), 999);
    EXPECT_EQ(LogWith("got activated").size(), 1u);
    // The loader goes on from there as usual.
    loader.LoadScene(loader.InitialSceneIndex(), false);
    for (int i = 0; i < 10 && loader.IsLoading(); ++i) Step();
    // The scene with index -1 is unloaded like any other content scene, so only Meta and Title
    // remain.
    EXPECT_EQ(Loaded(), (Names{"Meta", "Title"}));
}

}  // namespace
