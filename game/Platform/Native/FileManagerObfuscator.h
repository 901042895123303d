#pragma once
// The binary frame around UTF-16 big-endian text of the Base64 of the UTF-16 big-endian
// text. "abc" is stored as 10 00 00 00 then 00 41 00 47 00 45 00 41 00 59 00 67 00 42 00 6A.

#include "Platform/Native/FileManagerNativeBinary.h"

namespace Platform::Native {

class FileManagerObfuscator : public FileManagerNativeBinary {
    RONDO_OBJECT(FileManagerObfuscator, FileManagerNativeBinary)
public:
    TextEncoding Encoder() const override { return TextEncoding::Utf16BE; }
    engine::Bytes Encode(const std::string& content) const override;
    std::string Decode(const engine::Bytes& bytes) const override;
};

}  // namespace Platform::Native
