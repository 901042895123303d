#pragma once
// Keeps exactly one content scene (the initial scene, a level or an intermission) loaded beside
// the meta scene: a load unloads the current one, loads the next additively and makes it the
// active scene, which is what SceneEvents reacts to. Only one load runs at a time; a request
// made while one runs gets the running one's handle and changes nothing.
//
//   {"type": "SceneLoader", "sceneList": "scenes/SceneList.asset.json", "onGameStarted": []}

#include <memory>
#include <string>

#include "Framework/SingletonBehavior.h"
#include "engine/core/ContentEvent.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

class SceneList;

class SceneLoader;
// Instance(): the last loader that woke up; null once it is destroyed.
using SceneLoaderBase = SingletonBehavior<SceneLoader, SingletonRole::LatestCreated>;

class SceneLoader : public SceneLoaderBase {
    RONDO_OBJECT(SceneLoader, SceneLoaderBase)
public:
    std::shared_ptr<SceneList> sceneList;
    engine::ContentEvent onGameStarted;

    // False until the first content scene is in place.
    bool gameStarted() const { return _gameStarted; }

    int MetaSceneIndex() const;
    int InitialSceneIndex() const;
    // Build index of the current content scene (-1 for one outside the build or none).
    int CurrentSceneIndex() const { return currentScene.buildIndex(); }
    int ProgressLevelIndex() const;
    int UnlockedLevelIndex() const;
    // fromIndex + 1, or -1 past the last scene.
    int GetNextSceneIndex(int fromIndex) const;
    // fromIndex - 1, or -1 below the first level.
    int GetPreviousSceneIndex(int fromIndex) const;
    int NextSceneIndex() const { return GetNextSceneIndex(CurrentSceneIndex()); }
    int PreviousSceneIndex() const { return GetPreviousSceneIndex(CurrentSceneIndex()); }
    // The scene list's name at the index, or "" outside it.
    std::string GetSceneName(int buildIndex) const;
    bool IsLoading() const { return loadingScene.running(); }

    // Loads the scene at `buildIndex`, storing its level as the progress when `saveProgress`.
    // The handle of the load routine; the running one's while a load runs; empty for an index
    // outside the scene list.
    engine::RoutineHandle LoadScene(int buildIndex, bool saveProgress = true);
    // Loads the current scene again from its file (or its memory, as a shared level), in the
    // build list or not; the progress is not touched.
    engine::RoutineHandle ReloadCurrent();

    void Awake() override;
    void Start() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    engine::Routine StartGame();
    engine::Routine LoadRoutine(std::string sceneName);
    engine::Routine ReloadRoutine(std::string path, std::string name);
    bool HasList() const;

    bool _gameStarted = false;
    engine::Scene currentScene;
    engine::RoutineHandle loadingScene;
};
