#pragma once
// The plain slot type for a service of kind ILogger.

#include "Platform/ILogger.h"
#include "Platform/SerializedService.h"

namespace Platform {

class SerializedLogger : public SerializedService<ILogger> {
public:
    using SerializedService<ILogger>::SerializedService;
    const char* KindName() const override { return "ILogger"; }
};

}  // namespace Platform
