#pragma once
// Put in a scene that is not a level to change the menu's continue prompt there: a longer
// wait (`timeout`), a wait that never ends by itself while `TimeoutOnHold` is set, or a first
// stretch (`unskippableTimeout` seconds) in which a tap cannot skip it. The override enabled
// last is the one in force; none once any is disabled.
//
//   {"type": "ContinueTimeoutOverride", "timeout": 10, "unskippableTimeout": 3}

#include <limits>

#include "engine/core/Behaviour.h"

class ContinueTimeoutOverride : public engine::Behaviour {
    RONDO_OBJECT(ContinueTimeoutOverride, engine::Behaviour)
public:
    static ContinueTimeoutOverride* Instance() { return _instance.get(); }

    float timeout = 10;
    float unskippableTimeout = -1;  // negative: a tap may always skip

    bool TimeoutOnHold() const { return timeoutOnHold; }
    void SetTimeoutOnHold(bool value) { timeoutOnHold = value; }
    // +infinity while on hold, else `timeout`.
    float Timeout() const {
        return timeoutOnHold ? std::numeric_limits<float>::infinity() : timeout;
    }

    void OnEnable() override { _instance = this; }
    void OnDisable() override { _instance = nullptr; }
    static void Reflect(engine::TypeBuilder& t);

private:
    static inline engine::Ref<ContinueTimeoutOverride> _instance;
    bool timeoutOnHold = false;
};
