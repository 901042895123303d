/*
 * Finds the initializer that does the work, with MissingInitializer as the fallback.
 */
#include "Platform/InitializerPlatform.h"

#include "Platform/MissingServices.h"

namespace Platform {

RONDO_REGISTER(InitializerPlatform);

IInitializer& InitializerPlatform::Target() const {
    return Chosen().ServiceOr(MissingInitializer, TypeName());
}

}  // namespace Platform
