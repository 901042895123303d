// Loading scenes from content: build list, additive loads, unloads, the active scene.

#include <gtest/gtest.h>

#include "Recorder.h"
#include "support/EngineFixture.h"

using namespace engine;
using coretest::Calls;
using coretest::ConfigUser;
using coretest::Recorder;

namespace {

class SceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        engine_ = std::make_unique<Engine>(
            testsupport::TestOptions(false, RONDO_FIXTURES_DIR "/content"));
        std::string error;
        ASSERT_TRUE(engine_->Initialize(error)) << error;
        // Cleared after Initialize, since the list is shared by the whole program and the count of
        // board.OnDestroy below must not include entries from an earlier test.
        Calls().clear();
    }
    // Searches the roots of the scene and what is under them, and returns the first Recorder whose
    // tag matches, or null; callers assert the result before using it.
    Recorder* FindRecorder(Scene s, const std::string& tag) {
        std::vector<GameObject*> roots;
        s.GetRootGameObjects(roots);
        for (auto* r : roots) {
            std::vector<Recorder*> all;
            r->GetComponentsInChildren(all, true);
            for (auto* rec : all)
                if (rec->tag == tag) return rec;
        }
        return nullptr;
    }
};

TEST_F(SceneTest, BuildListNamesPathsAndIndices) {
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 4);
    EXPECT_EQ(SceneManager::GetBuildScene(1)->name, "Level1");
    EXPECT_EQ(SceneManager::GetBuildScene(1)->path, "scenes/Level1.scene.json");
    EXPECT_EQ(SceneManager::GetBuildIndexByName("Meta"), 0);
    EXPECT_EQ(SceneManager::GetBuildIndexByName("Nope"), -1);
}

TEST_F(SceneTest, AdditiveLoadCompletesOnALaterFrameAndActivationIsAnnounced) {
    std::vector<std::pair<std::string, std::string>> changes;
    // Subscribed before the first load, because that load already makes a change, from no scene to
    // Meta. The names are copied during the callback, as a Scene handle stops giving its name once
    // the scene is gone.
    auto sub = SceneManager::activeSceneChanged().Subscribe([&](Scene oldScene, Scene newScene) {
        changes.push_back({oldScene.name(), newScene.name()});
    });

    Scene meta = SceneManager::LoadScene("Meta");
    ASSERT_TRUE(meta.isLoaded());
    EXPECT_EQ(SceneManager::GetActiveScene(), meta) << "the first scene becomes active";

    auto op = SceneManager::LoadSceneAsync("Level1");
    ASSERT_TRUE(op);
    // The request alone changes nothing: the count goes from 1 to 2 in the frame that follows.
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    Scene level = SceneManager::GetSceneByName("Level1");
    EXPECT_EQ(level.buildIndex(), 1);
    EXPECT_EQ(SceneManager::GetSceneAt(1), level);
    EXPECT_EQ(SceneManager::GetActiveScene(), meta) << "an additive load leaves the active scene";

    ASSERT_TRUE(SceneManager::SetActiveScene(level));
    auto& made = GameObject::Create("Made");
    EXPECT_EQ(made.scene(), level) << "new objects go into the active scene";

    // Unloading the active scene hands the role back to Meta, which makes the third change. The
    // level handle can still be asked afterwards and answers that it is not loaded.
    auto unload = SceneManager::UnloadSceneAsync(level);
    Step();
    EXPECT_TRUE(unload->isDone());
    EXPECT_FALSE(level.isLoaded());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene(), meta);

    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0], (std::pair<std::string, std::string>{"", "Meta"}));
    EXPECT_EQ(changes[1], (std::pair<std::string, std::string>{"Meta", "Level1"}));
    EXPECT_EQ(changes[2], (std::pair<std::string, std::string>{"", "Meta"}))
        << "the unloaded scene reads as gone";
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "board.OnDestroy"), 1);
}

TEST_F(SceneTest, ObjectsFieldsReferencesPrefabsAndAssetsComeFromContent) {
    Scene level = SceneManager::LoadScene("Level1");
    ASSERT_TRUE(level.isLoaded());
    Recorder* board = FindRecorder(level, "board");
    Recorder* target = FindRecorder(level, "target");
    ASSERT_TRUE(board && target);
    EXPECT_EQ(board->gameObject().layer(), 7);
    EXPECT_NEAR(board->transform().position().x, 1, 1e-6);
    ASSERT_TRUE(board->target);
    EXPECT_EQ(board->target->gameObject().name(), "Cell");
    EXPECT_NEAR(board->target->position().x, 1.5, 1e-6);
    EXPECT_EQ(board->peer.get(), target)
        << "an object id where a component is wanted picks its component";
    // The listeners come from the scene content. Poke adds 1 and PokeBy adds its number, and
    // Invoke runs them before it returns, so the sum on target can be read on the next line.
    board->onPoke.Invoke();
    EXPECT_EQ(target->pokes, 3);

    // The prefab instance: overrides applied, internal references point inside the instance.
    Recorder* block = FindRecorder(level, "blockA");
    Recorder* face = FindRecorder(level, "faceA");
    ASSERT_TRUE(block && face);
    EXPECT_EQ(block->gameObject().name(), "Block A");
    // Compared by address: a reference that pointed at the face of another instance would fail.
    EXPECT_EQ(block->target.get(), &face->transform());
    EXPECT_EQ(face->peer.get(), block);
    EXPECT_NEAR(face->transform().position().y, 0.5, 1e-6);

    // Assets are shared by reference and loaded once, with their own references.
    auto* user = board->GetComponent<ConfigUser>();
    ASSERT_TRUE(user && user->config);
    // These values differ from the defaults in TestConfig (bpm 120, Calm, gain 1), so a field
    // skipped in loading would show.
    EXPECT_EQ(user->config->bpm, 90);
    EXPECT_EQ(user->config->mood, coretest::Mood::Lively);
    EXPECT_EQ(user->config->tuning.gain, 0.5f);
    EXPECT_EQ(user->config->tuning.steps, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(user->config->fallback);
    EXPECT_EQ(user->config->fallback->bpm, 60);
    EXPECT_EQ(user->config->afterLoadCalls, 1);
    // Asking for the path again must give the object that the scene already holds, not a second
    // copy.
    EXPECT_EQ(eng().assets().Load("assets/Rhythm.asset.json").get(), user->config.get());
}

}  // namespace
