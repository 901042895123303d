#include "Platform/CloudStorePlatform.h"

#include "Platform/MissingServices.h"

namespace Platform {

RONDO_REGISTER(CloudStorePlatform);

ICloudStore& CloudStorePlatform::Target() const {
    ICloudStore* s = Platform().Service();
    return s ? *s : MissingCloudStore(TypeName());
}

}  // namespace Platform
