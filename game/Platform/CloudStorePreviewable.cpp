/*
 * Picks the store that receives the requests, falling back to MissingCloudStore when the slot
 * yields null.
 */
#include "Platform/CloudStorePreviewable.h"

#include "Platform/MissingServices.h"

namespace Platform {

RONDO_REGISTER(CloudStorePreviewable);

ICloudStore& CloudStorePreviewable::Target() const {
    ICloudStore* s = Previewable().Service();
    return s ? *s : MissingCloudStore(TypeName());
}

}  // namespace Platform
