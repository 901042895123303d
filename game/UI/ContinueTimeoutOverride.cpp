/*
 * Registers the override and exposes its three values to scene data, with SetTimeoutOnHold as an
 * operation so that the hold can be switched later.
 */
#include "UI/ContinueTimeoutOverride.h"

RONDO_REGISTER(ContinueTimeoutOverride);

void ContinueTimeoutOverride::Reflect(engine::TypeBuilder& t) {
    t.Field("timeout", &ContinueTimeoutOverride::timeout)
        .Field("timeoutOnHold", &ContinueTimeoutOverride::timeoutOnHold)
        .Field("unskippableTimeout", &ContinueTimeoutOverride::unskippableTimeout)
        .Operation("SetTimeoutOnHold", &ContinueTimeoutOverride::SetTimeoutOnHold);
}
