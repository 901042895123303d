/*
 * Registers the cloud store that keeps nothing through the engine's macro.
 */
#include "Platform/CloudStoreNull.h"

namespace Platform {
RONDO_REGISTER(CloudStoreNull);
}  // namespace Platform
