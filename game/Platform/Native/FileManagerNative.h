#pragma once
// Files in the persistent data folder. Reads and writes never throw: a failed read is a
// "Load Game: " warning and no text, a failed write a "Save Game: " warning.
//
// A write never touches the old file until the new content is safely on disk: it goes to
// a new temporary file beside it under a name of its own (created exclusively, never through
// a link), is flushed and synced, and then renamed over the old one. A crash or a full disk
// midway leaves the old file as it was; two processes saving at once never share a temporary
// file. A read of a file in the data folder follows no link out of it.

#include <istream>
#include <ostream>

#include "Platform/FileManager.h"

namespace Platform::Native {

class FileManagerNative : public FileManager {
    RONDO_OBJECT(FileManagerNative, FileManager)
public:
    std::string SavePath() const override;

protected:
    // Everything left in `stream`.
    static std::string ReadAll(std::istream& stream);
    bool FileExists(const std::string& fullPath) override;
    std::optional<std::string> ReadFile(const std::string& fullPath) override;
    void WriteFile(const std::string& fullPath, const std::string& content) override;
    void DeleteFile(const std::string& fullPath) override;

    // False for a file in a data folder that cannot be used (warned about once).
    bool Usable(const std::string& fullPath) const;
    // False with `error` for a path in the data folder that a link leads out of it (through its
    // folders only, or also through its own name when `ownName`).
    bool Confined(const std::string& fullPath, bool ownName, std::string& error) const;

    // The encoding on an open stream. Bad content throws Platform::Exception.
    virtual std::string ReadStream(std::istream& stream) = 0;
    virtual void WriteStream(std::ostream& stream, const std::string& content) = 0;
};

}  // namespace Platform::Native
