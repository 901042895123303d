#include "engine/core/SceneManager.h"

#include "engine/core/EngineInternal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

int SceneManager::sceneCount() {
    int n = 0;
    for (auto& s : EngineCore::Current().scenes()) n += s->loaded;
    return n;
}
Scene SceneManager::GetSceneAt(int index) {
    int n = 0;
    for (auto& s : EngineCore::Current().scenes()) {
        if (!s->loaded) continue;
        if (n++ == index) return Scene(s->handle);
    }
    return {};
}
Scene SceneManager::GetActiveScene() {
    return Scene(EngineCore::Current().activeSceneHandle());
}
bool SceneManager::SetActiveScene(Scene scene) {
    if (!scene.isLoaded()) {
        Debug::LogWarning("SetActiveScene failed: scene '" + scene.name() + "' is not loaded");
        return false;
    }
    EngineCore::Current().SetActiveSceneHandle(scene.handle());
    return true;
}
Scene SceneManager::GetSceneByName(std::string_view name) {
    for (auto& s : EngineCore::Current().scenes())
        if (s->loaded && s->name == name) return Scene(s->handle);
    return {};
}
Scene SceneManager::GetSceneByBuildIndex(int buildIndex) {
    for (auto& s : EngineCore::Current().scenes())
        if (s->loaded && s->buildIndex == buildIndex) return Scene(s->handle);
    return {};
}
int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(EngineCore::Current().buildList().size());
}
const BuildScene* SceneManager::GetBuildScene(int buildIndex) {
    auto& b = EngineCore::Current().buildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(b.size())) return nullptr;
    return &b[static_cast<size_t>(buildIndex)];
}
int SceneManager::GetBuildIndexByName(std::string_view name) {
    auto& b = EngineCore::Current().buildList();
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i].name == name) return static_cast<int>(i);
    return -1;
}
int SceneManager::GetBuildIndexByPath(std::string_view path) {
    auto& b = EngineCore::Current().buildList();
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i].path == path) return static_cast<int>(i);
    return -1;
}
AsyncOperationPtr SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    int index = GetBuildIndexByName(name);
    if (index < 0) {
        Debug::LogError("Scene '" + std::string(name) +
                        "' couldn't be loaded because it is not in the build list");
        return nullptr;
    }
    return EngineCore::Current().QueueLoad(index, mode);
}
AsyncOperationPtr SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    return EngineCore::Current().QueueLoad(buildIndex, mode);
}
AsyncOperationPtr SceneManager::LoadSceneAsyncFromPath(const std::string& path,
                                                       LoadSceneMode mode) {
    return EngineCore::Current().QueueLoad(path, mode);
}
Scene SceneManager::LoadSceneFromPath(const std::string& path, LoadSceneMode mode) {
    return EngineCore::Current().LoadNow(path, mode);
}
AsyncOperationPtr SceneManager::UnloadSceneAsync(Scene scene) {
    return EngineCore::Current().QueueUnload(scene.handle());
}
AsyncOperationPtr SceneManager::UnloadSceneAsync(std::string_view name) {
    return EngineCore::Current().QueueUnload(GetSceneByName(name).handle());
}
AsyncOperationPtr SceneManager::UnloadSceneAsync(int buildIndex) {
    return EngineCore::Current().QueueUnload(GetSceneByBuildIndex(buildIndex).handle());
}
Scene SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    return EngineCore::Current().LoadNow(buildIndex, mode);
}
Scene SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    int index = GetBuildIndexByName(name);
    if (index < 0) {
        Debug::LogError("Scene '" + std::string(name) +
                        "' couldn't be loaded because it is not in the build list");
        return {};
    }
    return EngineCore::Current().LoadNow(index, mode);
}
std::optional<ContentPackages::Wait> SceneManager::ContentWait() {
    return EngineCore::Current().contentWait();
}
Scene SceneManager::CreateScene(std::string name) {
    return EngineCore::Current().CreateScene(std::move(name));
}
void SceneManager::MoveGameObjectToScene(GameObject& object, Scene scene) {
    auto& e = EngineCore::Current();
    auto* to = e.FindScene(scene.handle());
    if (!to || object.transform().parent()) {
        Debug::LogError(
            "MoveGameObjectToScene: only root objects move, and only into a loaded scene");
        return;
    }
    if (object.scene() == scene) return;
    auto owned = detail::TakeFromOwner(object, nullptr);
    if (!owned) return;
    to->roots.push_back(std::move(owned));
    object.SetSceneRecursive(scene.handle());
    object.UpdateActiveInHierarchy(to->loaded);
}
Event<Scene, Scene>& SceneManager::activeSceneChanged() {
    return EngineCore::Current().activeSceneChanged;
}
Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() {
    return EngineCore::Current().sceneLoaded;
}
Event<Scene>& SceneManager::sceneUnloaded() {
    return EngineCore::Current().sceneUnloaded;
}

}  // namespace engine
