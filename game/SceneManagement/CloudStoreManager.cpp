/*
 * Asks the scene list to sync progress and announces the outcome. Start requests the
 * initialization, whose callback sets the flag and raises onInitialize. After that, each gain of
 * focus requests a check, and onUpdate is raised only if it reports progress.
 */
#include "SceneManagement/CloudStoreManager.h"

#include "SceneManagement/SceneList.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

RONDO_REGISTER(CloudStoreManager);

void CloudStoreManager::Reflect(engine::TypeBuilder& t) {
    t.Field("sceneList", &CloudStoreManager::sceneList);
}

void CloudStoreManager::Awake() {
    Base::Awake();
    _initialized = false;
    if (!sceneList) {
        engine::Debug::LogError(engine::Format("CloudStoreManager '{0}': field 'sceneList' names "
                                               "no SceneList; progress is not synced",
                                               gameObject().name()),
                                this);
    }
}

void CloudStoreManager::Start() {
    if (!sceneList) return;
    // The callback holds a weak reference, so it can tell whether the manager still exists without
    // prolonging its life; a late answer would otherwise use a dangling this.
    std::weak_ptr<int> alive = _alive;
    sceneList->InitProgression([this, alive] {
        if (!alive.expired()) ProgressionInitialized();
    });
}

void CloudStoreManager::OnApplicationFocus(bool focused) {
    if (!focused || !_initialized || !sceneList) return;
    std::weak_ptr<int> alive = _alive;
    sceneList->CheckProgressionUpdate([this, alive](bool madeProgress) {
        if (!alive.expired()) ProgressionUpdated(madeProgress);
    });
}

void CloudStoreManager::ProgressionInitialized() {
    // Set before the event, so that handlers already find the manager initialized.
    _initialized = true;
    onInitialize.Invoke();
}

void CloudStoreManager::ProgressionUpdated(bool madeProgress) {
    if (madeProgress) onUpdate.Invoke();
}
