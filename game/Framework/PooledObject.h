#pragma once
// The base of every pooled component: tells its pool when the engine destroys it, so that a
// destroyed object is never handed out again. Only ObjectPool subscribes.

#include <cstddef>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

template <class P, class T, class O>
class ObjectPool;

template <class T>
class PooledObject : public engine::Behaviour {
    RONDO_OBJECT(PooledObject, engine::Behaviour)
public:
    using PoolEvent = engine::Event<T&>;

    void OnDestroy() override {
        if (destroyed.SubscriberCount() > 0) destroyed.Invoke(static_cast<T&>(*this));
    }

    // How many pools listen for this object's destruction (one for a pooled object).
    size_t DestroyedSubscriberCount() const { return destroyed.SubscriberCount(); }

private:
    template <class, class, class>
    friend class ObjectPool;

    PoolEvent destroyed;
    // The pool's subscription lives and dies with the object; the handler holds only a weak
    // handle to the pool, so a pool destroyed first is never called.
    engine::Subscription _poolSubscription;
    bool _free = false;  // in its pool's free set
};
