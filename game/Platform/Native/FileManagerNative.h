#pragma once
// Files in the persistent data folder. Reads and writes never throw: a failed read is a
// "Load Game: " warning and no text, a failed write a "Save Game: " warning.
//
// A write never touches the old file until the new content is safely on disk: it goes to
// a temporary file beside it, is flushed and synced, and then renamed over the old one. A
// crash or a full disk midway leaves the old file as it was.

#include <istream>
#include <ostream>

#include "Platform/FileManager.h"

namespace Platform::Native {

class FileManagerNative : public FileManager {
    RONDO_OBJECT(FileManagerNative, FileManager)
public:
    std::string SavePath() const override;

    // The temporary file a write goes through before it replaces `fullPath`.
    static std::string TemporaryPath(const std::string& fullPath) { return fullPath + ".tmp"; }

protected:
    // Everything left in `stream`.
    static std::string ReadAll(std::istream& stream);
    bool FileExists(const std::string& fullPath) override;
    std::optional<std::string> ReadFile(const std::string& fullPath) override;
    void WriteFile(const std::string& fullPath, const std::string& content) override;
    void DeleteFile(const std::string& fullPath) override;

    // False for a file in a data folder that cannot be used (warned about once).
    bool Usable(const std::string& fullPath) const;

    // The encoding on an open stream. Bad content throws Platform::Exception.
    virtual std::string ReadStream(std::istream& stream) = 0;
    virtual void WriteStream(std::ostream& stream, const std::string& content) = 0;
};

}  // namespace Platform::Native
