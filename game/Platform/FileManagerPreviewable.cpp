/*
 * Finds the manager that receives the calls, with MissingFileManager as the fallback.
 */
#include "Platform/FileManagerPreviewable.h"

#include "Platform/MissingServices.h"

namespace Platform {

RONDO_REGISTER(FileManagerPreviewable);

IFileManager& FileManagerPreviewable::Target() const {
    return Chosen().ServiceOr(MissingFileManager, TypeName());
}

}  // namespace Platform
