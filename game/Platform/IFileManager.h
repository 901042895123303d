#pragma once
// Every save file is read and written through this; names are relative to the manager's
// folder unless absolute.

#include <optional>
#include <string>

#include "Platform/IService.h"

namespace Platform {

class IFileManager : public virtual IService {
public:
    virtual bool Exists(const std::string& path) = 0;
    // None when the file cannot be read or decoded.
    virtual std::optional<std::string> Read(const std::string& path) = 0;
    virtual void Write(const std::string& path, const std::string& content) = 0;
    virtual void Delete(const std::string& path) = 0;
};

}  // namespace Platform
