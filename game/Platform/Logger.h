#pragma once
// Base of the asset loggers.

#include "Platform/ILogger.h"
#include "Platform/ScriptableService.h"

namespace Platform {

class Logger : public ScriptableService, public ILogger {
    RONDO_OBJECT(Logger, ScriptableService)
};

}  // namespace Platform
