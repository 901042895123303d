/*
 * Changes and merges the level numbers that CloudSyncedFile saves and syncs.
 */
#include "Persistence/Progression.h"

#include <nlohmann/json.hpp>

#include <algorithm>

void Progression::SetCurrentLevel(int32_t level) {
    // Loaded first, so the comparison below is with stored progress, not the defaults.
    EnsureLoaded();
    if (level == currentLevel && levelUnlocked >= level) return;
    currentLevel = level;
    levelUnlocked = std::max(levelUnlocked, level);
    Save();
}

// Unlocked 3 merged with 7 gives 7 in both fields; a tie changes nothing, even if currentLevel
// differs.
bool Progression::Merge(const Progression& fromCloud) {
    if (levelUnlocked >= fromCloud.levelUnlocked) return false;
    levelUnlocked = fromCloud.levelUnlocked;
    currentLevel = fromCloud.levelUnlocked;
    return true;
}

void Progression::WriteFields(OrderedJson& out) const {
    out["levelUnlocked"] = levelUnlocked;
    out["currentLevel"] = currentLevel;
}

void Progression::ReadFields(const Json& in) {
    ReadField(in, "levelUnlocked", levelUnlocked);
    ReadField(in, "currentLevel", currentLevel);
}
