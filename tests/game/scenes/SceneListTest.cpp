// Build indices and level numbers, and the scene list's progress hooks on a real local cloud
// store: the first sync after a failed initialisation, and the focus check that reports only a
// raised LevelUnlocked.

#include <memory>

#include "Persistence/Progression.h"
#include "Platform/CloudStoreLocal.h"
#include "Platform/Native/FileManagerNativeText.h"
#include "SceneManagement/SceneList.h"
#include "game/platform/ServiceFixture.h"

namespace {

// Meta, Title, then Level1, Level2, Intermission1, Level3 at indices 2 to 5.
std::shared_ptr<SceneList> PartList() {
    auto list = std::make_shared<SceneList>();
    list->metaSceneIndex = 0;
    list->initialSceneIndex = 1;
    list->firstLevelIndex = 2;
    list->sceneNames = {"Meta", "Title", "Level1", "Level2", "Intermission1", "Level3"};
    return list;
}

TEST(SceneList, ClosestSceneIndexOfALevelNumber) {
    auto list = PartList();
    // Each pair is a level number and its expected build index. Level 4 does not exist, so the
    // highest level below it, Level3 at index 5, is used; 0 and -1 have no level at or below them
    // and give the initial scene, index 1.
    const std::pair<int, int> cases[] = {
        {3, 5},                             // exact
        {4, 5},                             // highest below 4
        {1, 2},  {2, 3}, {100, 5}, {0, 1},  // no level below: the initial scene
        {-1, 1},
    };
    for (auto [level, index] : cases)
        EXPECT_EQ(list->GetClosestSceneIndex(level), index) << "level " << level;
}

TEST(SceneList, ClosestLevelNumberOfABuildIndex) {
    auto list = PartList();
    // Each pair is a build index and its expected level number. Index 4 is Intermission1, and the
    // next level after it is Level3, hence 3. Negative indices give 0 like the initial scene, but
    // 6, one past the last entry, gives -1.
    const std::pair<int, int> cases[] = {
        {4, 3},  // the intermission counts as the level after it
        {1, 0},  // the initial scene
        {0, 0}, {-5, 0}, {2, 1}, {3, 2}, {5, 3}, {6, -1},  // past the end
    };
    for (auto [index, level] : cases)
        EXPECT_EQ(list->GetClosestLevelNumber(index), level) << "index " << index;
}

TEST(SceneList, EntriesBeforeTheInitialSceneAndRepeatsAreNeverPreferred) {
    auto list = std::make_shared<SceneList>();
    list->initialSceneIndex = 2;
    // Level5 and Level1 sit before the initial index 2 and do not count. A request for 5 therefore
    // falls to the highest level below it, Level2, at the first of its two positions, 3. A request
    // for 1 finds nothing and gives the initial scene, 2.
    list->sceneNames = {"Level5", "Level1", "Title", "Level2", "Level2", "Level9"};
    EXPECT_EQ(list->GetClosestSceneIndex(5), 3) << "Level5 before the initial scene is skipped";
    EXPECT_EQ(list->GetClosestSceneIndex(2), 3) << "the first Level2";
    EXPECT_EQ(list->GetClosestSceneIndex(1), 2);
}

class SceneListProgress : public platformtest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // The services must be in place before a test calls InitProgression, which uses the cloud
        // store and reads the progress file.
        MakeLocator(std::make_shared<Platform::Native::FileManagerNativeText>(), cloud);
    }
    // Writes a progress file directly, without going through the list. The name picks the side:
    // "Progression.dat" is the local file, and the same name under "CloudStoreLocal/" is the
    // cloud's copy.
    void Prime(int unlocked, int current, const std::string& name) {
        WriteBytes(InData(name), "{\"levelUnlocked\": " + std::to_string(unlocked) +
                                     ", \"currentLevel\": " + std::to_string(current) + "}");
    }
    // Kept as a member so that a test can switch simulateOffline after the store has been handed
    // to the locator.
    std::shared_ptr<Platform::CloudStoreLocal> cloud =
        std::make_shared<Platform::CloudStoreLocal>();
    std::shared_ptr<SceneList> list = PartList();
};

TEST_F(SceneListProgress, AFailedCloudInitialisationIsLoggedAndTheProgressStillLoads) {
    // Has to be set before InitProgression, since that is where the cloud is initialised.
    cloud->simulateOffline = true;
    Prime(2, 1, "Progression.dat");
    int initialized = 0;
    list->InitProgression([&] { ++initialized; });
    // The callback must come exactly once even though the cloud failed, or a caller waiting for it
    // would hang.
    EXPECT_EQ(initialized, 1);
    EXPECT_TRUE(EngineLogHas("Error", "Failed initializing cloud: "));
    EXPECT_EQ(list->GetProgression().LevelUnlocked(), 2) << "the first sync read the file";
    // The two indices come from different fields: currentLevel 1 is Level1 at index 2, and
    // levelUnlocked 2 is Level2 at index 3.
    EXPECT_EQ(list->GetProgressLevelIndex(), 2);
    EXPECT_EQ(list->GetUnlockedLevelIndex(), 3);
}

TEST_F(SceneListProgress, FocusCheckReportsOnlyARaisedLevelUnlocked) {
    Prime(2, 2, "Progression.dat");
    list->InitProgression(nullptr);
    std::vector<bool> reports;
    list->CheckProgressionUpdate(
        [&](bool up) { reports.push_back(up); });  // the cloud holds nothing more
    Prime(7, 7, "CloudStoreLocal/Progression.dat");
    list->CheckProgressionUpdate([&](bool up) { reports.push_back(up); });
    list->CheckProgressionUpdate([&](bool up) { reports.push_back(up); });  // nothing new
    cloud->simulateOffline = true;
    Prime(9, 9, "CloudStoreLocal/Progression.dat");
    list->CheckProgressionUpdate([&](bool up) { reports.push_back(up); });
    // One report per check: nothing new in the cloud, a rise from 2 to 7, the same 7 again, and a
    // 9 that cannot be seen while offline. Every check reports, and the offline one leaves the
    // value at 7.
    EXPECT_EQ(reports, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(list->GetProgression().LevelUnlocked(), 7);
}

TEST_F(SceneListProgress, SetProgressPastTheLastLevelKeepsLevelUnlocked) {
    list->InitProgression(nullptr);
    // SetProgress takes a build index, not a level number: index 5 is Level3, so the level becomes
    // 3.
    list->SetProgress(5);
    EXPECT_EQ(list->GetProgression().CurrentLevel(), 3);
    EXPECT_EQ(list->GetProgression().LevelUnlocked(), 3);
    list->SetProgress(6);  // past the end
    EXPECT_EQ(list->GetProgression().CurrentLevel(), -1);
    // The current level may fall, here to -1 and below to 0, but the unlocked level does not fall
    // with it.
    EXPECT_EQ(list->GetProgression().LevelUnlocked(), 3);
    EXPECT_EQ(list->GetProgressLevelIndex(), 1) << "no level: the initial scene";
    list->SetProgress(1);  // the initial scene is level 0
    EXPECT_EQ(list->GetProgression().CurrentLevel(), 0);
}

}  // namespace
