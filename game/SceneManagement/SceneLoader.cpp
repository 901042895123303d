/*
 * Runs scene changes as coroutines over build indices that are checked against the scene list.
 * Awake adopts a content scene that is already open, and Start then either loads the initial scene
 * or activates the adopted one before onGameStarted is raised. LoadScene and ReloadCurrent both
 * hand their work to a routine and keep its handle in loadingScene, which doubles as the busy
 * flag. The routines replace currentScene only after the engine has finished loading, so a caller
 * should wait for the handle before relying on it.
 */
#include "SceneManagement/SceneLoader.h"

#include "SceneManagement/SceneList.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

RONDO_REGISTER(SceneLoader);

void SceneLoader::Reflect(engine::TypeBuilder& t) {
    t.Field("sceneList", &SceneLoader::sceneList)
        .Field("onGameStarted", &SceneLoader::onGameStarted);
}

bool SceneLoader::HasList() const {
    return sceneList != nullptr;
}

int SceneLoader::MetaSceneIndex() const {
    // Without a list the meta and initial indices fall back to 0, and the progress and unlocked
    // ones follow the initial index.
    return HasList() ? sceneList->MetaSceneIndex() : 0;
}
int SceneLoader::InitialSceneIndex() const {
    return HasList() ? sceneList->InitialSceneIndex() : 0;
}
int SceneLoader::ProgressLevelIndex() const {
    return HasList() ? sceneList->GetProgressLevelIndex() : InitialSceneIndex();
}
int SceneLoader::UnlockedLevelIndex() const {
    return HasList() ? sceneList->GetUnlockedLevelIndex() : InitialSceneIndex();
}

int SceneLoader::GetNextSceneIndex(int fromIndex) const {
    int next = fromIndex + 1;
    // With five scenes in the list, 3 gives 4 and 4 gives -1; a missing list gives -1 whatever the
    // index.
    return HasList() && next < sceneList->Length() ? next : -1;
}

int SceneLoader::GetPreviousSceneIndex(int fromIndex) const {
    int previous = fromIndex - 1;
    // The lower bound is the first level, not 0: with the first level at 2, 3 gives 2 and 2 gives
    // -1.
    return HasList() && previous >= sceneList->FirstLevelIndex() ? previous : -1;
}

std::string SceneLoader::GetSceneName(int buildIndex) const {
    if (!HasList() || buildIndex < 0 || buildIndex >= sceneList->Length()) return "";
    return (*sceneList)[buildIndex];
}

void SceneLoader::Awake() {
    Base::Awake();
    if (!sceneList) {
        engine::Debug::LogError(
            engine::Format(
                "SceneLoader '{0}': field 'sceneList' names no SceneList; no scene can be loaded",
                gameObject().name()),
            this);
    }
    // Opened beside a content scene (the editor case): that scene is the current one.
    int meta = MetaSceneIndex();
    // Of several candidates the last one counts. With the meta scene at 1, an open scene 3 or one
    // outside the build (-1) is adopted, while scene 0 is passed over.
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
        engine::Scene scene = engine::SceneManager::GetSceneAt(i);
        if (scene == gameObject().scene() || scene.buildIndex() == meta) continue;
        if (scene.buildIndex() == -1 || scene.buildIndex() > meta) currentScene = scene;
    }
}

void SceneLoader::Start() {
    StartRoutine(StartGame());
}

engine::Routine SceneLoader::StartGame() {
    if (!currentScene.isLoaded()) {
        // Progress is not saved here, so starting the game leaves the stored level as it was.
        engine::RoutineHandle first = LoadScene(InitialSceneIndex(), false);
        co_await first;
    } else if (engine::SceneManager::GetActiveScene() != currentScene) {
        engine::SceneManager::SetActiveScene(currentScene);
    }
    _gameStarted = true;
    onGameStarted.Invoke();
}

engine::RoutineHandle SceneLoader::LoadScene(int buildIndex, bool saveProgress) {
    std::string name = GetSceneName(buildIndex);
    if (IsLoading()) return loadingScene;
    if (name.empty()) return {};
    // A non-empty name also proves that sceneList is set, which this call relies on.
    if (saveProgress) sceneList->SetProgress(buildIndex);
    loadingScene = StartRoutine(LoadRoutine(name));
    return loadingScene;
}

engine::RoutineHandle SceneLoader::ReloadCurrent() {
    // When nothing is running and no scene is loaded, the handle returned is one that is not
    // running.
    if (IsLoading() || !currentScene.isLoaded()) return loadingScene;
    loadingScene = StartRoutine(ReloadRoutine(currentScene.path(), currentScene.name()));
    return loadingScene;
}

// Path and name come in by value because currentScene is unloaded and replaced while the routine
// still needs them.
engine::Routine SceneLoader::ReloadRoutine(std::string path, std::string name) {
    co_await engine::NextFrame();
    engine::AsyncOperationPtr unload = engine::SceneManager::UnloadSceneAsync(currentScene);
    co_await unload;
    engine::AsyncOperationPtr load = engine::SceneManager::LoadSceneAsyncFromPath(path);
    co_await load;
    currentScene = engine::SceneManager::GetSceneByName(name);
    loadingScene = {};
    if (!currentScene.isLoaded()) {
        engine::Debug::LogError(
            engine::Format("SceneLoader: scene '{0}' could not be loaded", path), this);
        co_return;
    }
    if (engine::SceneManager::GetActiveScene() != currentScene)
        engine::SceneManager::SetActiveScene(currentScene);
}

engine::Routine SceneLoader::LoadRoutine(std::string sceneName) {
    // Waiting a frame first means LoadScene has stored the handle in loadingScene before this body
    // clears it.
    co_await engine::NextFrame();
    if (currentScene.isLoaded()) {
        engine::AsyncOperationPtr unload = engine::SceneManager::UnloadSceneAsync(currentScene);
        co_await unload;
    }
    engine::AsyncOperationPtr load = engine::SceneManager::LoadSceneAsync(sceneName);
    co_await load;
    currentScene = engine::SceneManager::GetSceneByName(sceneName);
    // Cleared before the check below, so a failed load also leaves the loader free for the next
    // request.
    loadingScene = {};
    if (!currentScene.isLoaded()) {
        // The engine has said why; the game stays on the meta scene and can load again.
        engine::Debug::LogError(
            engine::Format("SceneLoader: scene '{0}' could not be loaded", sceneName), this);
        co_return;
    }
    engine::Debug::Log(engine::Format("Loaded Scene '{0}'", currentScene.name()), this);
    if (engine::SceneManager::GetActiveScene() != currentScene)
        engine::SceneManager::SetActiveScene(currentScene);
}
