/*
 * Converts text between UTF-8, UTF-16 and UTF-16 bytes of either byte order, and bytes to and from
 * Base64. The UTF-8 readers share NextCodePoint, which replaces malformed input with U+FFFD
 * instead of failing, so these conversions always give a result. Only FromBase64 reports an error.
 */
#include "engine/core/Text.h"

namespace engine::Text {

namespace {
// Expects a code point up to 0x10FFFF that is no surrogate, which Utf16ToUtf8 ensures. U+00E9
// takes two bytes: 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Next code point of `s` at `i`, U+FFFD for a bad sequence.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    // The caller must ensure i < s.size(). At least this one byte is consumed, even when it is
    // bad, so loops over the text always advance.
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    // The lead byte tells how many continuation bytes follow; -1 marks a stray continuation byte
    // or an impossible lead.
    int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return 0xFFFD;
    // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for 1, 2 or 3 extra bytes.
    char32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so it is decoded afresh: E2 41 gives U+FFFD and then
        // "A".
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    // Smallest value that needs each length. It rejects overlong forms such as C0 80, which would
    // decode to 0; the test below also refuses surrogates and values past U+10FFFF.
    static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}
}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input, as no sequence gives more UTF-16 units than it has bytes.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600: the upper bits 0x3D give D83D and the lower ten bits 0x200
            // give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            // Reverses the split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra
            // ++i skips the low half; a surrogate without its partner becomes U+FFFD.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

// Equals the size of Utf8ToUtf16's result, without building the string.
size_t Utf16Length(std::string_view utf8) {
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();) n += NextCodePoint(utf8, i) >= 0x10000 ? 2u : 1u;
    return n;
}

// Writes no byte order mark; "A" becomes 41 00.
Bytes EncodeUtf16LE(std::u16string_view text) {
    Bytes b;
    b.reserve(text.size() * 2);
    for (char16_t c : text) {
        b.push_back(static_cast<uint8_t>(c & 0xFF));
        b.push_back(static_cast<uint8_t>(c >> 8));
    }
    return b;
}

Bytes EncodeUtf16BE(std::u16string_view text) {
    Bytes b;
    b.reserve(text.size() * 2);
    for (char16_t c : text) {
        b.push_back(static_cast<uint8_t>(c >> 8));
        b.push_back(static_cast<uint8_t>(c & 0xFF));
    }
    return b;
}

// An odd last byte is dropped, and surrogates are passed on unchecked.
std::u16string DecodeUtf16LE(const uint8_t* data, size_t size) {
    std::u16string s;
    s.reserve(size / 2);
    for (size_t i = 0; i + 1 < size; i += 2)
        s += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    return s;
}

std::u16string DecodeUtf16BE(const uint8_t* data, size_t size) {
    std::u16string s;
    s.reserve(size / 2);
    for (size_t i = 0; i + 1 < size; i += 2)
        s += static_cast<char16_t>((data[i] << 8) | data[i + 1]);
    return s;
}

static const char BASE64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string ToBase64(const uint8_t* data, size_t size) {
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3) {
        // Packs three bytes into 24 bits and cuts them into four 6-bit digits; missing bytes count
        // as zero and show as "=". The single byte 4D gives digits 19 and 16, hence "TQ==".
        uint32_t v = uint32_t(data[i]) << 16;
        if (i + 1 < size) v |= uint32_t(data[i + 1]) << 8;
        if (i + 2 < size) v |= data[i + 2];
        out += BASE64[(v >> 18) & 63];
        out += BASE64[(v >> 12) & 63];
        out += i + 1 < size ? BASE64[(v >> 6) & 63] : '=';
        out += i + 2 < size ? BASE64[v & 63] : '=';
    }
    return out;
}

// Empty or blank text decodes to no bytes and returns true. On false, out may hold the groups
// decoded before the bad one, so it must not be used.
bool FromBase64(std::string_view text, Bytes& out) {
    out.clear();
    // White space is ignored, so that wrapped or indented text decodes.
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') s += c;
    if (s.size() % 4 != 0) return false;
    out.reserve(s.size() / 4 * 3);
    for (size_t i = 0; i < s.size(); i += 4) {
        uint32_t v = 0;
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            char c = s[i + static_cast<size_t>(k)];
            int d;
            if (c >= 'A' && c <= 'Z')
                d = c - 'A';
            else if (c >= 'a' && c <= 'z')
                d = c - 'a' + 26;
            else if (c >= '0' && c <= '9')
                d = c - '0' + 52;
            else if (c == '+')
                d = 62;
            else if (c == '/')
                d = 63;
            else if (c == '=' && i + 4 == s.size() && k >= 2) {
                d = 0;
                ++pad;
            } else
                return false;
            // Nothing but "=" may follow a first "=", so "TQ=A" is refused.
            if (pad && c != '=') return false;
            v = (v << 6) | static_cast<uint32_t>(d);
        }
        // Each "=" takes one byte off the group: "TQ==" packs to 0x4D0000 with pad 2 and gives
        // only 4D.
        out.push_back(static_cast<uint8_t>(v >> 16));
        if (pad < 2) out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        if (pad < 1) out.push_back(static_cast<uint8_t>(v & 0xFF));
    }
    return true;
}

}  // namespace engine::Text
