/*
 * Subscribes to the manager once, at start, and passes its two notifications on to the events
 * bound in content. Without a manager it logs an error and stays idle.
 */
#include "SceneManagement/CloudStoreListener.h"

#include "SceneManagement/CloudStoreManager.h"
#include "engine/core/Log.h"

RONDO_REGISTER(CloudStoreListener);

void CloudStoreListener::Reflect(engine::TypeBuilder& t) {
    t.Field("onInitialized", &CloudStoreListener::onInitialized)
        .Field("onUpdate", &CloudStoreListener::onUpdate);
}

void CloudStoreListener::Start() {
    CloudStoreManager* manager = CloudStoreManager::Instance();
    if (!manager) {
        engine::Debug::LogError("CloudStoreListener: there is no CloudStoreManager to listen to",
                                this);
        return;
    }
    _initialize = manager->onInitialize.Subscribe([this] { onInitialized.Invoke(); });
    _update = manager->onUpdate.Subscribe([this] { onUpdate.Invoke(); });
    // An initialization that finished earlier was announced before this subscription existed, so
    // it is made up for here.
    if (manager->IsInitialized()) onInitialized.Invoke();
}
