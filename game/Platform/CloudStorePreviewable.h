#pragma once
// Forwards every cloud request to the full-game store.

#include "Platform/CloudStoreForward.h"
#include "Platform/PreviewableService.h"
#include "Platform/SerializedCloudStore.h"

namespace Platform {

using CloudStorePreviewableBase = CloudStoreForward<PreviewableService<SerializedCloudStore>>;

class CloudStorePreviewable : public CloudStorePreviewableBase {
    RONDO_OBJECT(CloudStorePreviewable, CloudStorePreviewableBase)
};

}  // namespace Platform
