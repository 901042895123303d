#pragma once
// A component that is the one process-wide instance of its concrete type T. How an object
// takes the role and gives it up is the class's `SingletonRole`:
//
// - FirstEnabled (the default): the role is taken when the component is created active and
//   enabled, or when it is enabled later and nobody else holds it; it is given up when the
//   component is disabled. A second object enabled while the first holds the role is ignored
//   silently and does not step in by itself later.
// - LatestCreated: every object takes the role when it is created, enabled or not, and keeps
//   it while disabled; it is given up when the object is destroyed. The long-lived managers of
//   the meta scene are of this kind: the newest one created is the one in charge.
// - LatestEnabled: every object takes the role each time it is enabled and gives it up when
//   disabled; the one enabled last is in force.
//
//   class MusicEvents : public SingletonBehavior<MusicEvents> {
//       RONDO_OBJECT(MusicEvents, SingletonBehavior<MusicEvents>)
//   protected:
//       void OnAwake() override;       // once per object, at creation
//       void Initialized() override;   // each time this object takes over the role
//   };
//
// A derived class that overrides Awake, OnEnable, OnDisable or OnDestroy calls the base
// version first.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

enum class SingletonRole { FirstEnabled, LatestCreated, LatestEnabled };

template <class T, SingletonRole ROLE = SingletonRole::FirstEnabled>
class SingletonBehavior : public engine::Behaviour {
    RONDO_OBJECT(SingletonBehavior, engine::Behaviour)
public:
    // The current instance, or null. Callers rely on it being there and do not check.
    static T* Instance() { return instance.get(); }

    void Awake() override {
        if (ROLE == SingletonRole::LatestCreated ||
            (ROLE == SingletonRole::FirstEnabled && isActiveAndEnabled()))
            TakeRole();
        OnAwake();
    }
    void OnEnable() override {
        if (ROLE != SingletonRole::LatestCreated) TakeRole();
    }
    void OnDisable() override {
        if (ROLE != SingletonRole::LatestCreated) GiveUpRole();
    }
    void OnDestroy() override {
        if (ROLE == SingletonRole::LatestCreated) GiveUpRole();
    }

protected:
    virtual void OnAwake() {}
    virtual void Initialized() {}

private:
    bool IsInstance() const { return instance.get() == this; }
    void TakeRole() {
        if (IsInstance()) return;
        // A holder that was destroyed reads as none.
        if (ROLE == SingletonRole::FirstEnabled && instance) return;
        instance = engine::Ref<T>(static_cast<T*>(this));
        Initialized();
    }
    void GiveUpRole() {
        if (IsInstance()) instance.Reset();
    }

    static inline engine::Ref<T> instance;
};
