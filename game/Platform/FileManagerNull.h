#pragma once
// Stores nothing: nothing exists, reads give the empty text, writes vanish.

#include "Platform/FileManager.h"

namespace Platform {

class FileManagerNull : public FileManager {
    RONDO_OBJECT(FileManagerNull, FileManager)
public:
    std::string SavePath() const override { return ""; }

protected:
    bool FileExists(const std::string&) override { return false; }
    std::optional<std::string> ReadFile(const std::string&) override { return std::string(); }
    void WriteFile(const std::string&, const std::string&) override {}
    void DeleteFile(const std::string&) override {}
};

}  // namespace Platform
