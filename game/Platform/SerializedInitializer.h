#pragma once
// The plain slot type for a service of kind IInitializer.

#include "Platform/IInitializer.h"
#include "Platform/SerializedService.h"

namespace Platform {

class SerializedInitializer : public SerializedService<IInitializer> {
public:
    using SerializedService<IInitializer>::SerializedService;
    const char* KindName() const override { return "IInitializer"; }
};

}  // namespace Platform
