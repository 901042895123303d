/*
 * Turns numbers and other arguments into text and fills numbered placeholders with them.
 * FormatString scans the template and passes a placeholder's specifier to FormatArg::ToString,
 * which picks a formatter by the type held in the variant. Numbers go on to FormatNumber, which
 * falls back to FormatDouble for doubles without a usable precision. Nothing here throws on a bad
 * template or specifier: the offending text goes into the output instead. No state is shared
 * between calls.
 */
#include "engine/core/Format.h"
#include "engine/core/FormatDouble.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// Walks from the last digit to the first, so groups count from the right: "1234567" becomes
// "1,234,567". Expects bare digits, with no sign or decimal point.
std::string Grouped(const std::string& digits) {
    std::string out;
    int count = 0;
    for (size_t i = digits.size(); i-- > 0;) {
        out.insert(out.begin(), digits[i]);
        // The test on i keeps a comma from leading the result when the length is a multiple of
        // three, as in "123".
        if (++count % 3 == 0 && i > 0) out.insert(out.begin(), ',');
    }
    return out;
}

// Integers arrive twice: iv keeps all 64 bits for D, X and G, while v serves F, N, E and P and
// rounds beyond 2^53. For a double, iv is unused and D or X returns the specifier text itself.
std::string FormatNumber(double v, bool integral, int64_t iv, std::string_view specifier) {
    char kind = specifier.empty() ? 'G' : specifier[0];
    // -1 means no precision was given, so each kind can apply its own default; "F0" yields 0,
    // which is different.
    int precision = -1;
    if (specifier.size() > 1) {
        precision = 0;
        for (size_t i = 1; i < specifier.size(); ++i) {
            if (specifier[i] < '0' || specifier[i] > '9')
                return std::string(specifier);  // custom formats unsupported
            // The cap at 99 stops the int from overflowing on long digit runs and bounds the
            // output: the largest double has 309 digits before the point, so with 99 decimals it
            // still fits in buf.
            precision = std::min(precision * 10 + (specifier[i] - '0'), 99);
        }
    }
    char buf[512];
    switch (kind) {
        case 'F':
        case 'f':
            std::snprintf(buf, sizeof buf, "%.*f", precision < 0 ? 2 : precision, v);
            return buf;
        case 'N':
        case 'n': {
            // Formatted without its sign so that Grouped sees digits alone. With N2, -1234.5 gives
            // "1234.50", split into "1234" and ".50", then joined as "-1,234.50".
            std::snprintf(buf, sizeof buf, "%.*f", precision < 0 ? 2 : precision, std::abs(v));
            std::string s = buf;
            size_t dot = s.find('.');
            std::string whole = s.substr(0, dot),
                        frac = dot == std::string::npos ? "" : s.substr(dot);
            return (v < 0 ? "-" : "") + Grouped(whole) + frac;
        }
        case 'D':
        case 'd': {
            if (!integral) return std::string(specifier);
            // Negating after the cast to unsigned is well defined even for the smallest int64_t,
            // whose magnitude no int64_t can hold.
            std::string digits = std::to_string(iv < 0 ? -static_cast<unsigned long long>(iv)
                                                       : static_cast<unsigned long long>(iv));
            // The precision is a minimum digit count that excludes the sign: -42 with D5 gives
            // "-00042".
            if (static_cast<int>(digits.size()) < precision)
                digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
            return (iv < 0 ? "-" : "") + digits;
        }
        case 'X':
        case 'x': {
            if (!integral) return std::string(specifier);
            std::snprintf(buf, sizeof buf, kind == 'X' ? "%0*llX" : "%0*llx",
                          precision < 0 ? 1 : precision, static_cast<unsigned long long>(iv));
            return buf;
        }
        case 'E':
        case 'e': {
            std::snprintf(buf, sizeof buf, kind == 'E' ? "%.*E" : "%.*e",
                          precision < 0 ? 6 : precision, v);
            // .NET writes three exponent digits: 1.000000E+003
            std::string s = buf;
            size_t e = s.find_first_of("eE");
            // The 2 skips the letter and the exponent's sign. "1.5e+03" has two exponent digits,
            // so one zero is inserted to give "1.5e+003"; infinities and NaN contain no e and pass
            // unchanged.
            if (e != std::string::npos && s.size() - e - 2 < 3)
                s.insert(e + 2, 3 - (s.size() - e - 2), '0');
            return s;
        }
        case 'P':
        case 'p':
            std::snprintf(buf, sizeof buf, "%.*f", precision < 0 ? 2 : precision, v * 100);
            return std::string(buf) + " %";
        case 'G':
        case 'g':
        case 'R':
        case 'r':
            if (integral) return std::to_string(iv);
            if (precision > 0) {
                std::snprintf(buf, sizeof buf, "%.*G", precision, v);
                return buf;
            }
            return FormatDouble(v);
        default:
            return std::string(specifier);
    }
}

// The shortest text that reads back as `v`, as std::to_chars writes it; the browser build's C++
// library has no floating-point std::to_chars.
std::string ShortestRoundTrip(double v) {
#if defined(__cpp_lib_to_chars)
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
#else
    return ShortestRoundTripPrintf(v);
#endif
}

}  // namespace

// The fewest significant digits that read back as `v`, written fixed or with an exponent,
// whichever is shorter (fixed when equal): what std::to_chars writes.
std::string ShortestRoundTripPrintf(double v) {
    // Needs a finite v, since the text of an infinity or NaN has no exponent to find; FormatDouble
    // filters those out first.
    char buf[64];
    int precision = 1;
    // Tries 1 to 16 digits and stops at the first that parses back to v. Seventeen always suffice
    // for a double, so that case goes untested and is written by the call after the loop.
    for (; precision < 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
    std::string sci = buf;
    size_t e = sci.find('e');
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (sci[i] >= '0' && sci[i] <= '9') digits += sci[i];
    int exponent = std::atoi(sci.c_str() + e + 1);
    std::string fixed = v < 0 ? "-" : "";
    if (exponent < 0) {
        fixed += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<size_t>(exponent) + 1 >= digits.size()) {
        // A whole number: fixed notation writes its exact value, not the digits padded with 0s.
        std::snprintf(buf, sizeof buf, "%.0f", v);
        fixed = buf;
    } else {
        // The exponent places the point inside the digits: 12.5 is "1.25e+01", so digits "125" and
        // exponent 1 give "12" and "5".
        fixed += digits.substr(0, static_cast<size_t>(exponent) + 1) + "." +
                 digits.substr(static_cast<size_t>(exponent) + 1);
    }
    // A huge whole number is cut to 63 characters in buf, but that is still longer than any
    // scientific form here, so the cut text is never returned.
    return fixed.size() <= sci.size() ? fixed : sci;
}

std::string FormatDouble(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Also true for negative zero, which therefore prints without a sign.
    if (v == 0) return "0";
    std::string s = ShortestRoundTrip(v);
    // "1e-05" -> "1E-05": the formatted logs and saves write exponents in capitals
    size_t e = s.find('e');
    if (e != std::string::npos) {
        s[e] = 'E';
        if (e + 1 < s.size() && s[e + 1] != '-' && s[e + 1] != '+') s.insert(e + 1, "+");
        size_t digits = s.size() - e - 2;
        if (digits < 2) s.insert(e + 2, 2 - digits, '0');
    }
    return s;
}

// Bool and string values ignore the specifier, and an empty argument gives empty text. The last
// branch is DateTime, which interprets the specifier itself.
std::string FormatArg::ToString(std::string_view specifier) const {
    return std::visit(
        [&](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return "";
            else if constexpr (std::is_same_v<T, int64_t>)
                return FormatNumber(double(v), true, v, specifier);
            else if constexpr (std::is_same_v<T, uint64_t>)
                return FormatNumber(double(v), true, static_cast<int64_t>(v), specifier);
            else if constexpr (std::is_same_v<T, double>)
                return FormatNumber(v, false, 0, specifier);
            else if constexpr (std::is_same_v<T, bool>)
                return v ? "True" : "False";
            else if constexpr (std::is_same_v<T, std::string>)
                return v;
            else
                return v.ToString(specifier);
        },
        value);
}

std::string FormatString(std::string_view format, const FormatArgs& args) {
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // A lone closing brace fails this test and is copied as ordinary text.
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        size_t close = format.find('}', i);
        if (close == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        std::string_view inner = format.substr(i + 1, close - i - 1);
        std::string_view specifier;
        // Splitting at the first colon before looking for a comma leaves later colons and commas
        // to the specifier: "0:HH:mm" gives index 0 and "HH:mm".
        size_t colon = inner.find(':');
        if (colon != std::string_view::npos) {
            specifier = inner.substr(colon + 1);
            inner = inner.substr(0, colon);
        }
        int align = 0;
        size_t comma = inner.find(',');
        if (comma != std::string_view::npos) {
            std::string a(inner.substr(comma + 1));
            align = std::atoi(a.c_str());
            inner = inner.substr(0, comma);
        }
        size_t index = 0;
        bool ok = !inner.empty();
        for (char d : inner) {
            if (d < '0' || d > '9')
                ok = false;
            else
                index = index * 10 + static_cast<size_t>(d - '0');
        }
        // An empty or non-numeric index, even one with a space, is treated like one past the last
        // argument: the placeholder is copied with its braces.
        if (!ok || index >= args.size()) {
            out.append(format.substr(i, close - i + 1));
            i = close;
            continue;
        }
        std::string text = args[index].ToString(specifier);
        size_t width = static_cast<size_t>(std::abs(align));
        // Width is a minimum counted in bytes, so longer text is not cut. For "ab", alignment 5
        // pads on the left and -5 on the right.
        if (text.size() < width) {
            if (align > 0)
                text.insert(0, width - text.size(), ' ');
            else
                text.append(width - text.size(), ' ');
        }
        out += text;
        i = close;
    }
    return out;
}

}  // namespace engine
