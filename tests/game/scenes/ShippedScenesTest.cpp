// The shipped scene list mirrors the build list, its special positions hold the start-up, meta
// and initial scenes, and every level in the build has a committed solution.

#include <filesystem>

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

}  // namespace
