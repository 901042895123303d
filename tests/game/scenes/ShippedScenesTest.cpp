// The shipped scene list mirrors the build list, its special positions hold the start-up, meta
// and initial scenes, every level in the build has a committed solution, and the one totem
// lives in the meta scene.

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "SceneManagement/SceneExtensions.h"
#include "SceneManagement/SceneList.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "support/EngineFixture.h"

namespace {

class ShippedScenes : public testsupport::EngineTest {
protected:
    void SetUp() override { Start(testsupport::TestOptions(true, RONDO_CONTENT_DIR)); }
};

TEST_F(ShippedScenes, SceneListMirrorsTheBuildList) {
    auto list = eng().assets().Load<SceneList>("scenes/SceneList.asset.json");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Length(), engine::SceneManager::sceneCountInBuildSettings());
    for (int i = 0; i < list->Length(); ++i)
        EXPECT_EQ((*list)[i], engine::SceneManager::GetBuildScene(i)->name) << i;
    EXPECT_EQ((*list)[list->MetaSceneIndex()], "Meta");
    EXPECT_EQ((*list)[list->InitialSceneIndex()], "Title");
    EXPECT_LT(list->MetaSceneIndex(), list->InitialSceneIndex());
    EXPECT_EQ(SceneExtensions::GetLevelNumber((*list)[list->FirstLevelIndex()]), 1);
}

TEST_F(ShippedScenes, EveryLevelShipsWithASolution) {
    int levels = 0;
    for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i) {
        const std::string& name = engine::SceneManager::GetBuildScene(i)->name;
        if (SceneExtensions::GetLevelNumber(name) < 0) continue;
        ++levels;
        EXPECT_TRUE(std::filesystem::exists(std::string(RONDO_CONTENT_DIR) + "/demos/" + name +
                                            ".input.json"))
            << name;
    }
    EXPECT_GE(levels, 2);
}

TEST_F(ShippedScenes, TheOneTotemLivesInTheMetaScene) {
    // A second totem in a content scene would take over from the meta scene's one.
    const std::regex totem(R"re("prefabs/Totem\.prefab\.json"|"type"\s*:\s*"Totem")re");
    for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i) {
        const engine::BuildScene& scene = *engine::SceneManager::GetBuildScene(i);
        std::ifstream in(std::string(RONDO_CONTENT_DIR) + "/" + scene.path);
        ASSERT_TRUE(in) << scene.path;
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        auto found =
            std::distance(std::sregex_iterator(s.begin(), s.end(), totem), std::sregex_iterator());
        EXPECT_EQ(found, scene.name == "Meta" ? 1 : 0) << scene.path;
    }
}

}  // namespace
