#pragma once
// Logs every file call and its result; the "Stats" counts are UTF-16 code units of the
// text, not the size of the encoded file.

#include "Platform/SerializedFileManager.h"
#include "Platform/ServiceDecorator.h"

namespace Platform {

using FileManagerDecoratorBase = ServiceDecorator<SerializedFileManager>;

class FileManagerDecorator : public FileManagerDecoratorBase, public IFileManager {
    RONDO_OBJECT(FileManagerDecorator, FileManagerDecoratorBase)
public:
    bool Exists(const std::string& path) override;
    std::optional<std::string> Read(const std::string& path) override;
    void Write(const std::string& path, const std::string& content) override;
    void Delete(const std::string& path) override;
    std::string SetAside(const std::string& path) override;

private:
    IFileManager& Target() const;
};

}  // namespace Platform
