/*
 * Registers the class with the engine; its behaviour is in the header.
 */
#include "Platform/iOS/CloudStoreIOS.h"

namespace Platform::iOS {
RONDO_REGISTER(CloudStoreIOS);
}  // namespace Platform::iOS
