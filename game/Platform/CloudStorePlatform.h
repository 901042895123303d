#pragma once
// The cloud store chosen for the running platform.

#include "Platform/CloudStoreForward.h"
#include "Platform/PlatformService.h"
#include "Platform/SerializedCloudStore.h"

namespace Platform {

using CloudStorePlatformBase = CloudStoreForward<PlatformService<SerializedCloudStore>>;

class CloudStorePlatform : public CloudStorePlatformBase {
    RONDO_OBJECT(CloudStorePlatform, CloudStorePlatformBase)
};

}  // namespace Platform
