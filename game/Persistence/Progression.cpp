/*
 * Changes level progress from play or from another copy; neither path lowers levelUnlocked.
 */
#include "Persistence/Progression.h"

#include <algorithm>

void Progression::SetCurrentLevel(int32_t level) {
    // Compares against the stored progress, not the zeros set at construction.
    EnsureLoaded();
    if (level == currentLevel && levelUnlocked >= level) return;
    currentLevel = level;
    levelUnlocked = std::max(levelUnlocked, level);
    Save();
}

bool Progression::Merge(const Progression& fromCloud) {
    if (levelUnlocked >= fromCloud.levelUnlocked) return false;
    levelUnlocked = fromCloud.levelUnlocked;
    currentLevel = fromCloud.levelUnlocked;
    return true;
}
