/*
 * Builds the error line by walking the message one UTF-8 sequence at a time, so that the length
 * limit falls between characters. Fail returns the exit code it is given, which lets callers
 * report and return in one statement.
 */
#include "Fail.h"

#include <algorithm>
#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence at `i`, or 0.
size_t Utf8Length(const std::string& text, size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The length is checked before the following bytes are read. Lead bytes 0xc0 and 0xc1 could
    // only encode ASCII in two bytes, so they are refused.
    if (n == 0 || i + n > text.size() || (n == 2 && c < 0xc2)) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return 0;
    return n;
}

}  // namespace

std::string OneLine(const std::string& text) {
    constexpr size_t MAX_SHOWN = 1000;
    std::string out;
    out.reserve(std::min(text.size(), MAX_SHOWN + 3));
    for (size_t i = 0; i < text.size() && out.size() < MAX_SHOWN;) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = Utf8Length(text, i);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (n == 0 || c < 0x20 || c == 0x7f)
            out += '?';
        else
            out.append(text, i, n);
        i += n == 0 ? 1 : n;
    }
    if (out.size() >= MAX_SHOWN) out += "...";
    return out;
}

int Fail(const std::string& message, int code) {
    std::fprintf(stderr, "rondo: %s\n", OneLine(message).c_str());
    return code;
}
