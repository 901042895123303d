/*
 * Looks up the chosen slot's service anew for each forwarded call, with the missing-service logger
 * in place of an empty slot.
 */
#include "Platform/LoggerPlatform.h"

#include "Platform/LoggerNull.h"
#include "Platform/MissingServices.h"

namespace Platform {

RONDO_REGISTER(LoggerPlatform);

ILogger& LoggerPlatform::Target() const {
    ILogger* s = Chosen().Service();
    return s ? *s : MissingLogger();
}

}  // namespace Platform

namespace Platform {
RONDO_REGISTER(LoggerNull);
}  // namespace Platform
