#pragma once
// A singleton that hands out pooled components of type T (derived from PooledObject<T>),
// makes them on demand, and takes them back into a free set for reuse (`recycle`) or
// destroys them. P is the concrete pool, O the value type of a request's parameters. Handed
// out objects are not tracked; only free ones are held. Get and Put allocate nothing once
// the free set has grown to the pool's working size.

#include <cassert>
#include <utility>
#include <vector>

#include "Framework/PooledObject.h"
#include "Framework/SingletonBehavior.h"

template <class P, class T, class O>
class ObjectPool : public SingletonBehavior<P> {
    RONDO_OBJECT(ObjectPool, SingletonBehavior<P>)
public:
    // True: returned objects wait in the free set. False: they are destroyed at once.
    bool recycle = true;

    // A free object when recycling and one is free (callers must not rely on which), else a
    // new one; either way passed through Initialize. Null only when Create cannot make one.
    T* Get(O initValues) {
        assert(_poolCreated && "ObjectPool::Get before the pool's creation hook");
        T* object = recycle ? TakeFree() : nullptr;
        if (!object) {
            object = Create(initValues);
            if (!object) return nullptr;
            Subscribe(*object);
        }
        Initialize(*object, initValues);
        return object;
    }

    // Gives an object back: into the free set (once, however often it is given), or
    // destroyed when not recycling.
    virtual void Put(T& pooled) {
        if (!recycle) {
            Destroy(pooled);
            return;
        }
        if (pooled._free) return;
        assert(!InFreeSet(pooled) && "ObjectPool: an object in the free set is not marked free");
        pooled._free = true;
        pool.push_back(engine::Ref<T>(&pooled));
    }

    size_t FreeCount() const { return pool.size(); }

    // The creation hook: the free set exists from here on.
    void Awake() override {
        pool.clear();
        _poolCreated = true;
        SingletonBehavior<P>::Awake();
    }

    static void Reflect(engine::TypeBuilder& t) { t.Field("recycle", &ObjectPool::recycle); }

protected:
    // The number the next created object receives: 0, 1, 2, ... per pool, never reused.
    int GetObjectNumber() { return objectNumber++; }

    virtual T* Create(O initValues) = 0;
    // Prepares a new or reused object for a request.
    virtual void Initialize(T& pooled, O initValues) = 0;
    // Destroys an object for good.
    virtual void Destroy(T& pooled) = 0;
    // Forgets a destroyed object.
    virtual void Remove(T& pooled) {
        if (!pooled._free) return;
        pooled._free = false;
        for (size_t i = 0; i < pool.size(); ++i) {
            if (pool[i].get() != &pooled) continue;
            pool[i] = std::move(pool.back());
            pool.pop_back();
            return;
        }
    }

private:
    T* TakeFree() {
        while (!pool.empty()) {
            T* object = pool.back().get();
            pool.pop_back();
            if (!object) continue;  // destroyed without telling anyone (never awoken)
            assert(object->_free && "ObjectPool: a free object is not marked free");
            assert(!InFreeSet(*object) && "ObjectPool: an object is twice in the free set");
            object->_free = false;
            return object;
        }
        return nullptr;
    }

    // Once per object, at its creation; reused objects keep their subscription.
    void Subscribe(T& object) {
        engine::Ref<ObjectPool> self(this);
        object._poolSubscription = object.destroyed.Subscribe([self](T& destroyed) {
            if (ObjectPool* p = self.get()) p->Destroyed(destroyed);
        });
    }
    void Destroyed(T& pooled) { Remove(pooled); }
    // Debug checks only (a scan of the free set).
    bool InFreeSet(const T& object) const {
        for (const engine::Ref<T>& held : pool)
            if (held.get() == &object) return true;
        return false;
    }

    std::vector<engine::Ref<T>> pool;
    int objectNumber = 0;
    bool _poolCreated = false;
};
