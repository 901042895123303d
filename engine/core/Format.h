#pragma once
// Composite formatting with numbered placeholders: "{0}", "{1:f10}", "{0,-8}",
// "{0:yyyy-MM-dd HH:mm:ss}", "{{" and "}}" for braces. Numbers take the standard
// specifiers f/F, d/D, n/N, e/E, g/G, x/X, p/P with an optional precision.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/DateTime.h"

namespace engine {

struct FormatArg {
    std::variant<std::monostate, int64_t, uint64_t, double, bool, std::string, DateTime> value;

    FormatArg() = default;
    FormatArg(std::nullptr_t) {}  // NOLINT: a null argument formats as empty
    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T> &&
                                            !std::is_same_v<T, bool>,
                                        int> = 0>
    FormatArg(T v) : value(static_cast<int64_t>(v)) {}  // NOLINT
    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> &&
                                            !std::is_same_v<T, bool>,
                                        int> = 0>
    FormatArg(T v) : value(static_cast<uint64_t>(v)) {}  // NOLINT
    template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
    FormatArg(T v) : value(static_cast<int64_t>(v)) {}            // NOLINT
    FormatArg(float v) : value(static_cast<double>(v)) {}         // NOLINT
    FormatArg(double v) : value(v) {}                             // NOLINT
    FormatArg(bool v) : value(v) {}                               // NOLINT
    FormatArg(const char* v) : value(std::string(v ? v : "")) {}  // NOLINT
    FormatArg(std::string v) : value(std::move(v)) {}             // NOLINT
    FormatArg(std::string_view v) : value(std::string(v)) {}      // NOLINT
    FormatArg(DateTime v) : value(v) {}                           // NOLINT

    // The text of this value with the given specifier ("" for the default).
    std::string ToString(std::string_view specifier = {}) const;
};

using FormatArgs = std::vector<FormatArg>;

// Fills `format`. A placeholder past the last argument is left as it stands.
std::string FormatString(std::string_view format, const FormatArgs& args);

template <class... A>
std::string Format(std::string_view format, A&&... args) {
    return FormatString(format, FormatArgs{FormatArg(std::forward<A>(args))...});
}

// The shortest text that reads back as the same double ("0.1", "10.3", "1E-05").
std::string FormatDouble(double v);

}  // namespace engine
