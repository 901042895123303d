#pragma once
// Level and intermission numbers read from scene names: "Level" or "Intermission" followed by
// decimal digits, the whole name, case-sensitive ("Level007" is level 7, "level1", "Level" and
// "Level 1" are not levels).

#include <string_view>

namespace engine {
class Scene;
}

class SceneExtensions {
public:
    static constexpr const char* levelRegex = "^Level([0-9]+)$";
    static constexpr const char* intermissionRegex = "^Intermission([0-9]+)$";

    // The number after "Level", or -1 when the name is not a level's (or does not fit 32 bits).
    static int GetLevelNumber(std::string_view sceneName);
    static int GetLevelNumber(const engine::Scene& scene);
    // The number after "Intermission", or -1.
    static int GetIntermissionNumber(std::string_view sceneName);
    static int GetIntermissionNumber(const engine::Scene& scene);
};
