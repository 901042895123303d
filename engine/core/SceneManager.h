#pragma once
// Loaded scenes, the build list and additive loading.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/ContentPackages.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

struct BuildScene {
    std::string name;  // file name without folders and extension ("Level12")
    std::string path;  // relative to the content folder ("scenes/Level12.scene.json")
};

class SceneManager {
public:
    // Static facade over the running engine's scene manager.
    static int sceneCount();
    static Scene GetSceneAt(int index);
    static Scene GetActiveScene();
    // False (and a warning) when the scene is not loaded.
    static bool SetActiveScene(Scene scene);
    static Scene GetSceneByName(std::string_view name);
    static Scene GetSceneByBuildIndex(int buildIndex);

    static int sceneCountInBuildSettings();
    static const BuildScene* GetBuildScene(int buildIndex);
    static int GetBuildIndexByName(std::string_view name);
    static int GetBuildIndexByPath(std::string_view path);

    // Loads on a later frame. Null (and an error in the log) when the scene is not in the build.
    static AsyncOperationPtr LoadSceneAsync(std::string_view name,
                                            LoadSceneMode mode = LoadSceneMode::Additive);
    static AsyncOperationPtr LoadSceneAsync(int buildIndex,
                                            LoadSceneMode mode = LoadSceneMode::Additive);
    static AsyncOperationPtr UnloadSceneAsync(Scene scene);
    static AsyncOperationPtr UnloadSceneAsync(std::string_view name);
    static AsyncOperationPtr UnloadSceneAsync(int buildIndex);
    // Loads now, for start-up and tests. Returns the scene, invalid on failure.
    static Scene LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Additive);
    static Scene LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Additive);
    // A scene file by its path in the content folder, whether it is in the build list or not
    // (build index -1 then), as an editor opens a scene.
    static AsyncOperationPtr LoadSceneAsyncFromPath(const std::string& path,
                                                    LoadSceneMode mode = LoadSceneMode::Additive);
    static Scene LoadSceneFromPath(const std::string& path,
                                   LoadSceneMode mode = LoadSceneMode::Additive);
    // The content package a queued scene load waits for (see ContentPackages.h), while one does.
    static std::optional<ContentPackages::Wait> ContentWait();
    // An empty scene made at run time.
    static Scene CreateScene(std::string name);
    static void MoveGameObjectToScene(GameObject& object, Scene scene);

    static Event<Scene, Scene>& activeSceneChanged();
    static Event<Scene, LoadSceneMode>& sceneLoaded();
    static Event<Scene>& sceneUnloaded();
};

}  // namespace engine
