// The cloud sync hooks: the first sync at start, focus syncs only once initialised, onUpdate
// only when the cloud raised LevelUnlocked, and listeners that come late or go early.

#include <memory>

#include "Persistence/Progression.h"
#include "Platform/CloudStoreLocal.h"
#include "Platform/Native/FileManagerNativeText.h"
#include "SceneManagement/CloudStoreListener.h"
#include "SceneManagement/CloudStoreManager.h"
#include "SceneManagement/SceneList.h"
#include "game/platform/ServiceFixture.h"

namespace {

// Runs the manager and its listeners on a local store that stands for the cloud, and counts the
// manager's events.
class CloudSyncHooks : public platformtest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // The services are in place before the manager exists, so its first sync in Start finds
        // this store.
        MakeLocator(std::make_shared<Platform::Native::FileManagerNativeText>(), cloud);
        list->initialSceneIndex = 1;
        list->sceneNames = {"Meta", "Title", "Level1", "Level2", "Level3"};
        auto& go = engine::GameObject::Create("Cloud Sync");
        // Kept inactive until the scene list is assigned, so the manager does not wake without it.
        go.SetActive(false);
        manager = &go.AddComponent<CloudStoreManager>();
        manager->sceneList = list;
        go.SetActive(true);
        // Start has not run yet at this point, so the counters miss no event.
        _subs.push_back(manager->onInitialize.Subscribe([this] { ++initialized; }));
        _subs.push_back(manager->onUpdate.Subscribe([this] { ++updated; }));
    }
    // Writes the store's file directly, as if progress had been saved elsewhere, and so leaves the
    // local progression unchanged until a sync.
    void CloudHolds(int unlocked) {
        WriteBytes(InData("CloudStoreLocal/Progression.dat"),
                   "{\"levelUnlocked\": " + std::to_string(unlocked) + ", \"currentLevel\": 0}");
    }
    // The counters are captured by reference, so they must outlive any event that may still be
    // raised.
    CloudStoreListener& MakeListener(int& initializedCount, int& updatedCount) {
        auto& go = engine::GameObject::Create("Listener");
        auto& listener = go.AddComponent<CloudStoreListener>();
        _subs.push_back(
            listener.onInitialized.AddListener([&initializedCount] { ++initializedCount; }));
        _subs.push_back(listener.onUpdate.AddListener([&updatedCount] { ++updatedCount; }));
        return listener;
    }

    std::shared_ptr<Platform::CloudStoreLocal> cloud =
        std::make_shared<Platform::CloudStoreLocal>();
    std::shared_ptr<SceneList> list = std::make_shared<SceneList>();
    CloudStoreManager* manager = nullptr;
    int initialized = 0, updated = 0;

private:
    std::vector<engine::Subscription> _subs;
};

TEST_F(CloudSyncHooks, StartSyncsOnceAndAFocusGainBeforeThatDoesNothing) {
    CloudHolds(2);
    EXPECT_EQ(CloudStoreManager::Instance(), manager);
    manager->OnApplicationFocus(true);  // not started yet
    EXPECT_EQ(list->GetProgression().LevelUnlocked(), 0);
    EXPECT_FALSE(manager->IsInitialized());
    Step();  // Start
    EXPECT_TRUE(manager->IsInitialized());
    EXPECT_EQ(initialized, 1);
    // The first sync raised the unlocked level from 0 to 2, but it is reported through
    // onInitialize alone.
    EXPECT_EQ(updated, 0);
    EXPECT_EQ(list->GetProgression().LevelUnlocked(), 2) << "the first sync merged the cloud copy";
}

TEST_F(CloudSyncHooks, AFailingCloudStillInitializes) {
    // A failed sync is logged and still counts as initialisation, so listeners waiting for it are
    // not left hanging offline.
    cloud->simulateOffline = true;
    Step();
    EXPECT_TRUE(manager->IsInitialized());
    EXPECT_EQ(initialized, 1);
    EXPECT_TRUE(EngineLogHas("Error", "Failed initializing cloud: "));
}

TEST_F(CloudSyncHooks, FocusRaisesUpdateOnlyWhenTheCloudHasMore) {
    Step();
    manager->OnApplicationFocus(true);
    EXPECT_EQ(updated, 0) << "nothing new in the cloud";
    CloudHolds(3);
    manager->OnApplicationFocus(false);
    EXPECT_EQ(updated, 0) << "losing focus syncs nothing";
    manager->OnApplicationFocus(true);
    EXPECT_EQ(updated, 1);
    // The 3 from the cloud comes out as index 4, which is "Level3" in the scene list.
    EXPECT_EQ(list->GetUnlockedLevelIndex(), 4);
    // The cloud's 3 is already merged, so a further focus gain finds nothing higher and raises no
    // event.
    manager->OnApplicationFocus(true);
    EXPECT_EQ(updated, 1);
}

TEST_F(CloudSyncHooks, ListenersEarlyAndLateHearInitialisationOnce) {
    int early = 0, earlyUpdates = 0, late = 0, lateUpdates = 0;
    MakeListener(early, earlyUpdates);
    Step();  // the manager's Start, then the listener's
    EXPECT_EQ(early, 1);
    // The event has already been raised by now, so this listener must ask for the state when it
    // starts instead of waiting.
    MakeListener(late, lateUpdates);
    Step();
    EXPECT_EQ(late, 1) << "started after initialisation: at once";
    EXPECT_EQ(early, 1);
    CloudHolds(5);
    manager->OnApplicationFocus(true);
    EXPECT_EQ(earlyUpdates, 1);
    EXPECT_EQ(lateUpdates, 1);
}

TEST_F(CloudSyncHooks, ADestroyedListenerIsNotCalled) {
    int calls = 0, updates = 0;
    CloudStoreListener& listener = MakeListener(calls, updates);
    Step();
    Step();
    engine::Destroy(&listener.gameObject());
    Step();
    CloudHolds(4);
    manager->OnApplicationFocus(true);
    // Shows that the manager did raise the event, so a count of 0 below means that the destroyed
    // listener was left out.
    EXPECT_EQ(updated, 1);
    EXPECT_EQ(updates, 0);
}

}  // namespace
