#pragma once
// Decides when the progress is synchronised with the cloud store outside ordinary saves: once
// at start, after the cloud store has been initialised (which is also the first read of the
// progress file), and each time the app regains focus, so that progress made on another device
// shows up. Lives in the meta scene.
//
//   {"type": "CloudStoreManager", "sceneList": "scenes/SceneList.asset.json"}

#include <memory>

#include "Framework/SingletonBehavior.h"
#include "engine/core/Event.h"

class SceneList;

class CloudStoreManager;
// Instance(): the last manager created; null once it is destroyed.
using CloudStoreManagerBase = SingletonBehavior<CloudStoreManager, SingletonRole::LatestCreated>;

class CloudStoreManager : public CloudStoreManagerBase {
    RONDO_OBJECT(CloudStoreManager, CloudStoreManagerBase)
public:
    std::shared_ptr<SceneList> sceneList;

    // The progress is ready (the first sync ended, whatever its outcome).
    engine::Event<> onInitialize;
    // A focus sync raised LevelUnlocked.
    engine::Event<> onUpdate;

    // False until the first sync has ended. (Initialized() is the singleton's take-over hook.)
    bool IsInitialized() const { return _initialized; }

    void Awake() override;
    void Start() override;
    void OnApplicationFocus(bool focused) override;
    static void Reflect(engine::TypeBuilder& t);

private:
    void ProgressionInitialized();
    void ProgressionUpdated(bool madeProgress);

    bool _initialized = false;
    // Sync callbacks that arrive after the manager is gone do nothing.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
