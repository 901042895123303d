#include "Platform/InitializerPlatform.h"

#include "Platform/MissingServices.h"

namespace Platform {

RONDO_REGISTER(InitializerPlatform);

IInitializer& InitializerPlatform::Target() const {
    IInitializer* s = Platform().Service();
    return s ? *s : MissingInitializer(TypeName());
}

}  // namespace Platform
