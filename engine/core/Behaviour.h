#pragma once
// A component with an enabled switch and the engine's callbacks. Everything the game writes
// derives from it, and so do the engine's own renderers, colliders and sources.
//
// Order in one frame: input events, fixed steps (FixedUpdate of every behaviour, the physics
// step, trigger callbacks), Update, routines, animation, LateUpdate, drawing, deferred
// destruction. Awake runs when the object first becomes active in a loaded scene, OnEnable
// after it, Start before the first FixedUpdate or Update. Trigger callbacks reach disabled
// behaviours of active objects too, so a disabled component can still react to contacts.

#include <exception>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider2D;

class Behaviour : public Component {
    RONDO_OBJECT(Behaviour, Component)
public:
    Behaviour() = default;
    ~Behaviour() override;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool value);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Runs `routine` on this behaviour: it resumes after Update and ends when this
    // behaviour's object is destroyed or deactivated, or on StopRoutine.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool hasFocus) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnTriggerEnter2D(Collider2D& other) {}
    virtual void OnTriggerExit2D(Collider2D& other) {}

    static void Reflect(TypeBuilder& t);

    bool awoken() const { return _awoken; }
    bool started() const { return _started; }

    // Runs one of this behaviour's callbacks for the engine. An exception goes no further: it
    // is logged with the object and the component, and a behaviour that has thrown
    // MAX_EXCEPTIONS times is disabled.
    template <class F>
    void Guarded(const char* callback, F&& call) {
        try {
            call();
        } catch (const std::exception& e) {
            CallbackThrew(callback, e.what());
        } catch (...) {
            CallbackThrew(callback, "an exception that is not a std::exception");
        }
    }
    static constexpr int MAX_EXCEPTIONS = 10;

private:
    friend class Engine;
    friend class GameObject;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not
    int _slot = -1;               // index in the engine's behaviour list
    int _exceptions = 0;          // thrown from callbacks so far
    void CallbackThrew(const char* callback, const char* what);
};

}  // namespace engine
