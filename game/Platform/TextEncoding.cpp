/*
 * Converts between UTF-8 strings in memory and the byte forms of a file, going through UTF-16
 * except when encoding to UTF-8.
 */
#include "Platform/TextEncoding.h"

namespace Platform {

engine::Bytes EncodeText(TextEncoding encoding, std::string_view text) {
    switch (encoding) {
        case TextEncoding::Utf8:
            // Copied unchecked: an invalid sequence is written as it is and replaced only when
            // decoded.
            return engine::Bytes(text.begin(), text.end());
        case TextEncoding::Utf16LE:
            // "a" becomes 61 00 here and 00 61 in the big-endian case.
            return engine::Text::EncodeUtf16LE(engine::Text::Utf8ToUtf16(text));
        case TextEncoding::Utf16BE:
            return engine::Text::EncodeUtf16BE(engine::Text::Utf8ToUtf16(text));
    }
    // Reached only with a value outside the enum; a new encoding needs a case in both switches.
    return {};
}

std::string DecodeText(TextEncoding encoding, const uint8_t* data, size_t size) {
    using namespace engine::Text;
    switch (encoding) {
        case TextEncoding::Utf8: {
            std::string_view raw(reinterpret_cast<const char*>(data), size);
            // A round trip through UTF-16 replaces every invalid sequence.
            return Utf16ToUtf8(Utf8ToUtf16(raw));
        }
        case TextEncoding::Utf16LE:
            return Utf16ToUtf8(DecodeUtf16LE(data, size));
        case TextEncoding::Utf16BE:
            return Utf16ToUtf8(DecodeUtf16BE(data, size));
    }
    return {};
}

}  // namespace Platform
