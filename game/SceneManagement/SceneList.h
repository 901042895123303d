#pragma once
// The game's scenes in build order by name, the three special positions in it, and the maps
// between build indices and level numbers. Owns the game's one progress object and starts its
// synchronisation with the cloud store.
//
//   {"type": "SceneList", "metaSceneIndex": 1, "initialSceneIndex": 2, "firstLevelIndex": 3,
//    "sceneNames": ["Start", "Meta", "Title", "Level1", "Level2"]}
//
// `sceneNames` must mirror the build list exactly; level and intermission scenes follow the
// naming rule of SceneExtensions.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

class Progression;

class SceneList : public engine::Asset {
    RONDO_OBJECT(SceneList, engine::Asset)
public:
    SceneList();
    ~SceneList() override;

    uint32_t metaSceneIndex = 0;
    uint32_t initialSceneIndex = 1;
    uint32_t firstLevelIndex = 2;
    std::vector<std::string> sceneNames;

    int MetaSceneIndex() const { return static_cast<int>(metaSceneIndex); }
    int InitialSceneIndex() const { return static_cast<int>(initialSceneIndex); }
    int FirstLevelIndex() const { return static_cast<int>(firstLevelIndex); }
    int Length() const { return static_cast<int>(sceneNames.size()); }
    // No range check: callers check against Length.
    const std::string& operator[](int index) const {
        return sceneNames[static_cast<size_t>(index)];
    }

    // The build index that stands for the progress's CurrentLevel / LevelUnlocked.
    int GetProgressLevelIndex();
    int GetUnlockedLevelIndex();
    // Stores the level number of `buildIndex` as the current level (saving and syncing when
    // that changes the progress).
    void SetProgress(int buildIndex);
    // Initialises the cloud store, then syncs the progress; `initialized` is called when the
    // sync ends, also when the initialisation failed.
    void InitProgression(std::function<void()> initialized);
    // Syncs the progress; `updated` gets true when the sync raised LevelUnlocked.
    void CheckProgressionUpdate(std::function<void(bool)> updated);

    // An exact match first (the first in build order); else the highest level below the number;
    // else the initial scene. Entries before the initial scene are never considered.
    int GetClosestSceneIndex(int levelNumber) const;
    // 0 for the initial scene and everything before it; the first level at or after the index
    // otherwise (an intermission counts as the level after it); -1 when no level follows.
    int GetClosestLevelNumber(int buildIndex) const;

    // The progress object, made on first use; it holds its defaults until its first sync reads
    // its file.
    Progression& GetProgression();

    static void Reflect(engine::TypeBuilder& t);

private:
    std::unique_ptr<Progression> _progression;
};
