#pragma once
// The plain slot type for a service of kind IFileManager.

#include "Platform/IFileManager.h"
#include "Platform/SerializedService.h"

namespace Platform {

class SerializedFileManager : public SerializedService<IFileManager> {
public:
    using SerializedService<IFileManager>::SerializedService;
    const char* KindName() const override { return "IFileManager"; }
};

}  // namespace Platform
