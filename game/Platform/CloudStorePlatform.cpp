#include "Platform/CloudStorePlatform.h"
#include "Platform/CloudStorePreviewable.h"

namespace Platform {

// The two forwarding cloud stores.
RONDO_REGISTER(CloudStorePlatform);
RONDO_REGISTER(CloudStorePreviewable);

}  // namespace Platform
