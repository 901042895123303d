#pragma once
// The byte forms a save text can take: UTF-8 and UTF-16 in either byte order, no byte-order
// mark.

#include <string>
#include <string_view>

#include "engine/core/Text.h"

namespace Platform {

enum class TextEncoding { Utf8, Utf16LE, Utf16BE };

engine::Bytes EncodeText(TextEncoding encoding, std::string_view text);
// Invalid sequences become U+FFFD; the result is always valid UTF-8.
std::string DecodeText(TextEncoding encoding, const uint8_t* data, size_t size);
inline std::string DecodeText(TextEncoding encoding, const engine::Bytes& bytes) {
    return DecodeText(encoding, bytes.data(), bytes.size());
}

}  // namespace Platform
