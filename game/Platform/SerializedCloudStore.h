#pragma once
// The plain slot type for a service of kind ICloudStore.

#include "Platform/ICloudStore.h"
#include "Platform/SerializedService.h"

namespace Platform {

class SerializedCloudStore : public SerializedService<ICloudStore> {
public:
    using SerializedService<ICloudStore>::SerializedService;
    const char* KindName() const override { return "ICloudStore"; }
};

}  // namespace Platform
