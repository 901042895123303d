#pragma once
// A component that is the one process-wide instance of its concrete type T while it is
// enabled. The role is taken when the component is created active and enabled, or when it is
// enabled later and nobody else holds it; it is given up when the component is disabled. A
// second object enabled while the first holds the role is ignored silently and does not step
// in by itself later.
//
//   class MusicEvents : public SingletonBehavior<MusicEvents> {
//       RONDO_OBJECT(MusicEvents, SingletonBehavior<MusicEvents>)
//   protected:
//       void OnAwake() override;       // once per object, at creation
//       void Initialized() override;   // each time this object takes over the role
//   };
//
// A derived class that overrides Awake, OnEnable or OnDisable calls the base version first.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

template <class T>
class SingletonBehavior : public engine::Behaviour {
    RONDO_OBJECT(SingletonBehavior, engine::Behaviour)
public:
    // The current instance, or null. Callers rely on it being there and do not check.
    static T* Instance() { return instance.get(); }

    void Awake() override {
        if (isActiveAndEnabled()) SetIsInstance(true);
        OnAwake();
    }
    void OnEnable() override { SetIsInstance(true); }
    void OnDisable() override { SetIsInstance(false); }

protected:
    virtual void OnAwake() {}
    virtual void Initialized() {}

private:
    bool IsInstance() const { return instance.get() == this; }
    void SetIsInstance(bool value) {
        if (!value) {
            if (IsInstance()) instance.Reset();
            return;
        }
        // A holder that was destroyed reads as none.
        if (instance) return;
        instance = engine::Ref<T>(static_cast<T*>(this));
        Initialized();
    }

    static inline engine::Ref<T> instance;
};
