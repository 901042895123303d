#include "Platform/FileManagerPreviewable.h"

#include "Platform/MissingServices.h"

namespace Platform {

RONDO_REGISTER(FileManagerPreviewable);

IFileManager& FileManagerPreviewable::Target() const {
    IFileManager* s = Previewable().Service();
    return s ? *s : MissingFileManager(TypeName());
}

}  // namespace Platform
