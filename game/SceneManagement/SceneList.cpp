/*
 * Maps between build indices and level numbers by scanning the scene names, and links the progress
 * object to both. Progress is kept as level numbers, so reading it goes through
 * GetClosestSceneIndex and storing it through GetClosestLevelNumber. Both cloud entry points end
 * in Progression::Sync.
 */
#include "SceneManagement/SceneList.h"

#include "Persistence/Progression.h"
#include "Platform/Locator.h"
#include "SceneManagement/SceneExtensions.h"
#include "engine/core/Log.h"

RONDO_REGISTER(SceneList);

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// Progression type, which the header only declares.
SceneList::SceneList() = default;
SceneList::~SceneList() = default;

void SceneList::Reflect(engine::TypeBuilder& t) {
    t.Field("metaSceneIndex", &SceneList::metaSceneIndex)
        .Field("initialSceneIndex", &SceneList::initialSceneIndex)
        .Field("firstLevelIndex", &SceneList::firstLevelIndex)
        .Field("sceneNames", &SceneList::sceneNames);
}

Progression& SceneList::GetProgression() {
    if (!_progression) _progression = std::make_unique<Progression>();
    return *_progression;
}

int SceneList::GetProgressLevelIndex() {
    return GetClosestSceneIndex(GetProgression().CurrentLevel());
}

int SceneList::GetUnlockedLevelIndex() {
    return GetClosestSceneIndex(GetProgression().LevelUnlocked());
}

void SceneList::SetProgress(int buildIndex) {
    GetProgression().SetCurrentLevel(GetClosestLevelNumber(buildIndex));
}

void SceneList::InitProgression(std::function<void()> initialized) {
    Platform::Locator::Cloud().Initialize(
        [this, initialized] { GetProgression().Sync(initialized); },
        [this, initialized](const std::string& error) {
            engine::Debug::LogError("Failed initializing cloud: " + error);
            // A failed cloud initialisation still syncs, so that `initialized` is passed on either
            // way.
            GetProgression().Sync(initialized);
        });
}

void SceneList::CheckProgressionUpdate(std::function<void(bool)> updated) {
    Progression& progression = GetProgression();
    // Taken before the sync, which may raise the value; the callback compares against it.
    int before = progression.LevelUnlocked();
    progression.Sync([&progression, before, updated] {
        if (updated) updated(progression.LevelUnlocked() > before);
    });
}

int SceneList::GetClosestSceneIndex(int levelNumber) const {
    int result = InitialSceneIndex();
    int best = -1;
    for (int i = InitialSceneIndex(); i < Length(); ++i) {
        int n = SceneExtensions::GetLevelNumber((*this)[i]);
        if (n < 0) continue;
        if (n == levelNumber) return i;
        // With Title at 2, Level1 at 3 and Level2 at 4, number 5 finds no exact match and ends at
        // index 4, while number 0 has nothing below it and stays at 2. Comparing with `best` makes
        // the result independent of the order of the levels in the list.
        if (n < levelNumber && n > best) {
            best = n;
            result = i;
        }
    }
    return result;
}

int SceneList::GetClosestLevelNumber(int buildIndex) const {
    if (buildIndex <= InitialSceneIndex()) return 0;
    // With Level1 at 3, an intermission at 4 and Level2 at 5, index 4 gives 2.
    for (int i = buildIndex; i < Length(); ++i) {
        int n = SceneExtensions::GetLevelNumber((*this)[i]);
        if (n >= 0) return n;
    }
    return -1;
}
