#pragma once
// Plain text: UTF-8 without a byte-order mark. A read honours a byte-order mark it finds.

#include "Platform/Native/FileManagerNative.h"

namespace Platform::Native {

class FileManagerNativeText : public FileManagerNative {
    RONDO_OBJECT(FileManagerNativeText, FileManagerNative)
public:
    // The text of a whole file's bytes.
    static std::string DecodeFile(const std::string& bytes);

protected:
    std::string ReadStream(std::istream& stream) override;
    void WriteStream(std::ostream& stream, const std::string& content) override;
};

}  // namespace Platform::Native
