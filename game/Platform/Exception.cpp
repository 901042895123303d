/*
 * Splits the type name of a failure into class and namespace at the last "::", after cutting it at
 * the first "<".
 */
#include "Platform/Exception.h"

#include "engine/core/Log.h"

namespace Platform {

namespace {
// Drops template arguments so that "::" inside them does not split the name.
std::string OuterName(const std::exception& e) {
    std::string full = engine::ExceptionTypeName(e);
    return full.substr(0, full.find('<'));
}
}  // namespace

std::string ExceptionClassName(const std::exception& e) {
    std::string name = OuterName(e);
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// A full name of "std::filesystem::filesystem_error" is cut to "std::filesystem" and comes out as
// "std.filesystem".
std::string ExceptionNamespace(const std::exception& e) {
    std::string name = OuterName(e);
    size_t colon = name.rfind("::");
    if (colon == std::string::npos) return "";
    std::string ns = name.substr(0, colon);
    std::string out;
    for (size_t i = 0; i < ns.size(); ++i) {
        if (ns.compare(i, 2, "::") == 0) {
            out += '.';
            // Together with the loop's own increment this passes both colons.
            ++i;
        } else {
            out += ns[i];
        }
    }
    return out;
}

}  // namespace Platform
