#pragma once
// Text encodings: UTF-8 <-> UTF-16 (both byte orders) and Base64.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<uint8_t>;

namespace Text {
// Invalid UTF-8 sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
Bytes EncodeUtf16LE(std::u16string_view text);
Bytes EncodeUtf16BE(std::u16string_view text);
// An odd trailing byte is dropped.
std::u16string DecodeUtf16LE(const uint8_t* data, size_t size);
std::u16string DecodeUtf16BE(const uint8_t* data, size_t size);

std::string ToBase64(const uint8_t* data, size_t size);
inline std::string ToBase64(const Bytes& b) {
    return ToBase64(b.data(), b.size());
}
// False on characters outside the alphabet or bad padding.
bool FromBase64(std::string_view text, Bytes& out);

// Length of the text in UTF-16 code units.
size_t Utf16Length(std::string_view utf8);
}  // namespace Text

}  // namespace engine
