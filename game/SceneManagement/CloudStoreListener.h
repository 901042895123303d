#pragma once
// Turns the cloud sync manager's two notifications into content-bound events: the progress is
// ready (also at once when it already was at start), and the progress grew from the cloud.
//
//   {"type": "CloudStoreListener", "onInitialized": [...], "onUpdate": [...]}

#include "engine/core/Behaviour.h"
#include "engine/core/ContentEvent.h"
#include "engine/core/Event.h"

class CloudStoreListener : public engine::Behaviour {
    RONDO_OBJECT(CloudStoreListener, engine::Behaviour)
public:
    engine::ContentEvent onInitialized;
    engine::ContentEvent onUpdate;

    void Start() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    // Dropped with the listener, so a destroyed listener is never called.
    engine::Subscription _initialize;
    engine::Subscription _update;
};
