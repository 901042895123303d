/*
 * Implements the enabled switch, the containment of exceptions from callbacks, and the forwarding
 * of routines to the engine core. SetEnabled and CallbackThrew work together: a callback that
 * keeps throwing ends in SetEnabled(false), so OnDisable still gets its turn. The destructor takes
 * a registered behaviour off the engine's list while an engine exists.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/EngineInternal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Behaviour::~Behaviour() {
    if (_slot >= 0 && Engine::HasCurrent()) EngineCore::Current().UnregisterBehaviour(*this);
}

void Behaviour::Reflect(TypeBuilder& t) {
    FieldInfo enabled;
    enabled.name = "enabled";
    // Sets the field directly, not through SetEnabled, so reading content runs no OnEnable or
    // OnDisable on a half-built object.
    enabled.read = [](Object& o, const Json& j, LoadContext& ctx) {
        bool v = true;
        FieldTraits<bool>::Read(v, j, ctx);
        static_cast<Behaviour&>(o)._enabled = v;
    };
    enabled.copy = [](Object& dst, const Object& src) {
        static_cast<Behaviour&>(dst)._enabled = static_cast<const Behaviour&>(src)._enabled;
    };
    t.Custom(std::move(enabled));
    t.Operation("SetEnabled", &Behaviour::SetEnabled);
}

bool Behaviour::isActiveAndEnabled() const {
    return _enabled && HasGameObject() && gameObject().activeInHierarchy();
}

void Behaviour::SetEnabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    if (!HasGameObject() || !gameObject().activeInHierarchy()) return;
    // The flag changes before the callback runs, so an OnEnable that calls SetEnabled(false) still
    // gets its matching OnDisable.
    if (value && !_enabledCalled) {
        _enabledCalled = true;
        OnEnable();
        if (!_started) EngineCore::Current().QueueStart(*this);
    } else if (!value && _enabledCalled) {
        _enabledCalled = false;
        OnDisable();
    }
}

void Behaviour::CallbackThrew(const char* callback, const char* what) {
    std::string who =
        "'" + (HasGameObject() ? gameObject().name() : std::string("?")) + "' (" + TypeName() + ")";
    Debug::EngineLog(LogType::Exception,
                     std::string("Exception in ") + callback + " of " + who + ": " + what);
    // Equality makes this happen once: exceptions 1 to 9 are only logged, the 10th disables, and
    // an 11th is only logged again.
    if (++_exceptions != MAX_EXCEPTIONS) return;
    Debug::EngineLog(LogType::Error, who + " is disabled: its callbacks threw " +
                                         std::to_string(MAX_EXCEPTIONS) + " times");
    try {
        SetEnabled(false);
    } catch (...) {
        // OnDisable threw as well; the behaviour is off all the same.
        _enabled = false;
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return EngineCore::Current().StartRoutine(*this, std::move(routine));
}
void Behaviour::StopRoutine(const RoutineHandle& handle) {
    EngineCore::Current().StopRoutine(handle);
}
void Behaviour::StopAllRoutines() {
    EngineCore::Current().StopRoutines(*this);
}

}  // namespace engine
