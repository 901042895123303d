#pragma once
// The logger chosen for the running platform.

#include "Platform/LoggerForward.h"
#include "Platform/PlatformService.h"
#include "Platform/SerializedLogger.h"

namespace Platform {

using LoggerPlatformBase = PlatformService<SerializedLogger>;

class LoggerPlatform : public LoggerPlatformBase, public LoggerForward {
    RONDO_OBJECT(LoggerPlatform, LoggerPlatformBase)
protected:
    ILogger& Target() const override;
};

}  // namespace Platform
