#pragma once
// A length-prefixed block: a 4-byte signed little-endian count N, then N encoded bytes.
// "abc" is stored as 03 00 00 00 61 62 63.

#include "Platform/Native/FileManagerNative.h"
#include "Platform/TextEncoding.h"

namespace Platform::Native {

class FileManagerNativeBinary : public FileManagerNative {
    RONDO_OBJECT(FileManagerNativeBinary, FileManagerNative)
public:
    virtual TextEncoding Encoder() const { return TextEncoding::Utf8; }
    virtual engine::Bytes Encode(const std::string& content) const;
    // Throws Platform::Exception when the bytes are not of this encoding.
    virtual std::string Decode(const engine::Bytes& bytes) const;

    // The whole file for `content`, and the text of a whole file (throws on bad content).
    engine::Bytes EncodeFile(const std::string& content) const;
    std::string DecodeFile(const std::string& fileBytes) const;

protected:
    std::string ReadStream(std::istream& stream) override;
    void WriteStream(std::ostream& stream, const std::string& content) override;
};

}  // namespace Platform::Native
