/*
 * Puts encoded text behind its length and takes it out again. A write runs from WriteStream
 * through EncodeFile to the virtual Encode, a read from ReadStream through DecodeFile to the
 * virtual Decode. A subclass can therefore change the body by overriding these or Encoder, while
 * the length field stays the same. Failures are thrown, and the base class's ReadFile and
 * WriteFile turn them into warnings.
 */
#include "Platform/Native/FileManagerNativeBinary.h"

#include <iterator>
#include <limits>

#include "Platform/Exception.h"

namespace Platform::Native {

RONDO_REGISTER(FileManagerNativeBinary);

engine::Bytes FileManagerNativeBinary::Encode(const std::string& content) const {
    return EncodeText(Encoder(), content);
}

std::string FileManagerNativeBinary::Decode(const engine::Bytes& bytes) const {
    return DecodeText(Encoder(), bytes);
}

engine::Bytes FileManagerNativeBinary::EncodeFile(const std::string& content) const {
    engine::Bytes body = Encode(content);
    // DecodeFile reads the count as signed, so a longer body would come back negative and be
    // refused.
    if (body.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw Exception("the text is too long for a 4-byte length field");
    auto n = static_cast<uint32_t>(body.size());
    // Low byte first whatever the machine's byte order: a body of 300 bytes starts with 2C 01 00
    // 00.
    engine::Bytes file = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                          static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::string FileManagerNativeBinary::DecodeFile(const std::string& fileBytes) const {
    // Also keeps the unsigned size() - 4 below from wrapping round.
    if (fileBytes.size() < 4) throw Exception("the file is shorter than its 4-byte length field");
    auto* p = reinterpret_cast<const uint8_t*>(fileBytes.data());
    auto n = static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                  uint32_t(p[3]) << 24);
    if (n < 0) throw Exception("the length field is negative (" + std::to_string(n) + ")");
    // A length past the end of the file reads what is there.
    size_t take = std::min(static_cast<size_t>(n), fileBytes.size() - 4);
    // Bytes after the counted ones are ignored: a count of 3 in a 10-byte file decodes bytes 4 to
    // 6.
    return Decode(engine::Bytes(p + 4, p + 4 + take));
}

std::string FileManagerNativeBinary::ReadStream(std::istream& stream) {
    return DecodeFile(ReadAll(stream));
}

void FileManagerNativeBinary::WriteStream(std::ostream& stream, const std::string& content) {
    engine::Bytes file = EncodeFile(content);
    stream.write(reinterpret_cast<const char*>(file.data()),
                 static_cast<std::streamsize>(file.size()));
}

}  // namespace Platform::Native
