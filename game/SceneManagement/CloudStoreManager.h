#pragma once
// Decides when the progress is synchronised with the cloud store outside ordinary saves: once
// at start, after the cloud store has been initialised (which is also the first read of the
// progress file), and each time the app regains focus, so that progress made on another device
// shows up. Lives in the meta scene.
//
//   {"type": "CloudStoreManager", "sceneList": "scenes/SceneList.asset.json"}

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class SceneList;

class CloudStoreManager : public engine::Behaviour {
    RONDO_OBJECT(CloudStoreManager, engine::Behaviour)
public:
    std::shared_ptr<SceneList> sceneList;

    // The progress is ready (the first sync ended, whatever its outcome).
    engine::Event<> onInitialize;
    // A focus sync raised LevelUnlocked.
    engine::Event<> onUpdate;

    static CloudStoreManager* Instance() { return _instance.get(); }
    bool Initialized() const { return _initialized; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;
    static void Reflect(engine::TypeBuilder& t);

private:
    void ProgressionInitialized();
    void ProgressionUpdated(bool madeProgress);

    static inline engine::Ref<CloudStoreManager> _instance;
    bool _initialized = false;
    // Sync callbacks that arrive after the manager is gone do nothing.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
