#pragma once
// Base of the file managers: every call is turned into a call on the full path, the name
// joined to SavePath (an absolute name is used unchanged).

#include "Platform/IFileManager.h"
#include "Platform/ScriptableService.h"

namespace Platform {

class FileManager : public ScriptableService, public IFileManager {
    RONDO_OBJECT(FileManager, ScriptableService)
public:
    bool Exists(const std::string& path) final { return FileExists(Combine(SavePath(), path)); }
    std::optional<std::string> Read(const std::string& path) final {
        return ReadFile(Combine(SavePath(), path));
    }
    void Write(const std::string& path, const std::string& content) final {
        WriteFile(Combine(SavePath(), path), content);
    }
    void Delete(const std::string& path) final { DeleteFile(Combine(SavePath(), path)); }
    std::string SetAside(const std::string& path) final;

    // The folder against which relative names are resolved.
    virtual std::string SavePath() const = 0;

    // b alone when it is absolute or a is empty; a alone when b is empty; else a/b.
    static std::string Combine(const std::string& a, const std::string& b);

protected:
    virtual void Initialize() {}
    virtual bool FileExists(const std::string& fullPath) = 0;
    virtual std::optional<std::string> ReadFile(const std::string& fullPath) = 0;
    virtual void WriteFile(const std::string& fullPath, const std::string& content) = 0;
    virtual void DeleteFile(const std::string& fullPath) = 0;
    // Renames a file; false when it could not be.
    virtual bool RenameFile(const std::string& fromFullPath, const std::string& toFullPath);
};

}  // namespace Platform
