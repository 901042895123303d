#pragma once
// Put in a scene that is not a level to change the menu's continue prompt there: a longer
// wait (`timeout`), a wait that never ends by itself while `TimeoutOnHold` is set, or a first
// stretch (`unskippableTimeout` seconds) in which a tap cannot skip it. The override enabled
// last is the one in force; none once it is disabled.
//
//   {"type": "ContinueTimeoutOverride", "timeout": 10, "unskippableTimeout": 3}

#include <limits>

#include "Framework/SingletonBehavior.h"

class ContinueTimeoutOverride;
using ContinueTimeoutOverrideBase =
    SingletonBehavior<ContinueTimeoutOverride, SingletonRole::LatestEnabled>;

class ContinueTimeoutOverride : public ContinueTimeoutOverrideBase {
    RONDO_OBJECT(ContinueTimeoutOverride, ContinueTimeoutOverrideBase)
public:
    float timeout = 10;
    float unskippableTimeout = -1;  // negative: a tap may always skip

    bool TimeoutOnHold() const { return timeoutOnHold; }
    void SetTimeoutOnHold(bool value) { timeoutOnHold = value; }
    // +infinity while on hold, else `timeout`.
    float Timeout() const {
        return timeoutOnHold ? std::numeric_limits<float>::infinity() : timeout;
    }

    static void Reflect(engine::TypeBuilder& t);

private:
    bool timeoutOnHold = false;
};
