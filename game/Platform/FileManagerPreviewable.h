/*
 * Offers the chosen manager under the ordinary file interface, looking it up again for each call
 * and passing arguments and results through unchanged.
 */
#pragma once
// Forwards every file call to the full-game file manager.

#include "Platform/PreviewableService.h"
#include "Platform/SerializedFileManager.h"

namespace Platform {

using FileManagerPreviewableBase = PreviewableService<SerializedFileManager>;

class FileManagerPreviewable : public FileManagerPreviewableBase, public IFileManager {
    RONDO_OBJECT(FileManagerPreviewable, FileManagerPreviewableBase)
public:
    bool Exists(const std::string& path) override { return Target().Exists(path); }
    std::optional<std::string> Read(const std::string& path) override {
        return Target().Read(path);
    }
    void Write(const std::string& path, const std::string& content) override {
        Target().Write(path, content);
    }
    void Delete(const std::string& path) override { Target().Delete(path); }
    // Needs its own forward: the interface's default would return an empty name, which means "not
    // moved", without asking the target.
    std::string SetAside(const std::string& path) override { return Target().SetAside(path); }

private:
    IFileManager& Target() const;
};

}  // namespace Platform
