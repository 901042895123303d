/*
 * Reads the number at the end of a scene name by matching the whole name against a pattern and
 * converting its digit group.
 */
#include "SceneManagement/SceneExtensions.h"

#include <charconv>
#include <cstdint>
#include <regex>
#include <string>

#include "engine/core/Scene.h"

namespace {

// The decimal number caught by `pattern`'s one group, or -1.
int NumberAfter(const std::regex& pattern, std::string_view name) {
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_match(name.begin(), name.end(), match, pattern)) return -1;
    int32_t number = -1;
    // Both patterns demand at least one digit, so the group is not empty and its first character
    // can be dereferenced.
    const char* first = &*match[1].first;
    const char* last = first + match[1].length();
    auto [end, error] = std::from_chars(first, last, number);
    // 2147483647 still converts; 2147483648 is out of range and gives -1.
    if (error != std::errc() || end != last) return -1;  // too many digits for 32 bits
    return number;
}

}  // namespace

int SceneExtensions::GetLevelNumber(std::string_view sceneName) {
    // Compiled on the first call and kept, since building a regex costs far more than matching a
    // short name.
    static const std::regex pattern(levelRegex);
    return NumberAfter(pattern, sceneName);
}

int SceneExtensions::GetLevelNumber(const engine::Scene& scene) {
    return GetLevelNumber(scene.name());
}

int SceneExtensions::GetIntermissionNumber(std::string_view sceneName) {
    static const std::regex pattern(intermissionRegex);
    return NumberAfter(pattern, sceneName);
}

int SceneExtensions::GetIntermissionNumber(const engine::Scene& scene) {
    return GetIntermissionNumber(scene.name());
}
