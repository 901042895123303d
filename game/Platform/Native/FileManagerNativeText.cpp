/*
 * Writes text as its own bytes and, on reading, picks the decoder from the first two or three
 * bytes, taking UTF-8 when they match no mark.
 */
#include "Platform/Native/FileManagerNativeText.h"

#include <iterator>

#include "Platform/TextEncoding.h"

namespace Platform::Native {

RONDO_REGISTER(FileManagerNativeText);

std::string FileManagerNativeText::DecodeFile(const std::string& bytes) {
    auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t size = bytes.size();
    // Each size test precedes the byte tests, so a short file is not read past its end. The mark
    // is skipped: EF BB BF 61 gives "a".
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
        return DecodeText(TextEncoding::Utf8, data + 3, size - 3);
    if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF)
        return DecodeText(TextEncoding::Utf16BE, data + 2, size - 2);
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE)
        return DecodeText(TextEncoding::Utf16LE, data + 2, size - 2);
    return DecodeText(TextEncoding::Utf8, data, size);
}

std::string FileManagerNativeText::ReadStream(std::istream& stream) {
    return DecodeFile(ReadAll(stream));
}

void FileManagerNativeText::WriteStream(std::ostream& stream, const std::string& content) {
    // No mark is added, so a UTF-16 file that is read and saved again becomes UTF-8.
    stream.write(content.data(), static_cast<std::streamsize>(content.size()));
}

}  // namespace Platform::Native
