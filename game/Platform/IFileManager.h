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
    // Moves a file that cannot be read out of the way ("Progression.dat" to
    // "Progression.dat.bad", or ".bad.2" and on when that is taken), so that the next write
    // cannot destroy what may still be recovered. The name it now has; empty when it could
    // not be moved.
    virtual std::string SetAside(const std::string&) { return ""; }
};

}  // namespace Platform
