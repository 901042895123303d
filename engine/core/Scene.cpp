#include "engine/core/Scene.h"

#include <filesystem>

#include "engine/core/EngineInternal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace engine {

// The list owns each SceneData through a unique_ptr, so the pointer survives growth of the list
// but not the unloading of its scene. Code that runs callbacks must look the handle up again.
Engine::Core::SceneData* Engine::Core::FindScene(int handle) {
    for (auto& s : _scenes)
        if (s->handle == handle) return s.get();
    return nullptr;
}

// Handle 0 stands for no active scene; it finds no scene, so it raises the event but writes no
// trace record. The old handle may belong to a scene already unloaded.
void Engine::Core::SetActiveSceneHandle(int handle) {
    if (handle == _activeScene) return;
    Scene old(_activeScene);
    _activeScene = handle;
    if (Trace::enabled()) {
        if (auto* s = FindScene(handle)) {
            TraceRecord r;
            r["kind"] = "scene";
            r["event"] = "active";
            r["name"] = s->name;
            r["buildIndex"] = s->buildIndex;
            Trace::Write(r);
        }
    }
    activeSceneChanged.Invoke(old, Scene(handle));
}

// The scene counts as loaded at once, without a sceneLoaded event. It becomes active only when no
// scene is.
Scene Engine::Core::CreateScene(std::string name) {
    auto s = std::make_unique<SceneData>();
    s->handle = _nextSceneHandle++;
    s->name = std::move(name);
    s->loaded = true;
    int handle = s->handle;
    _scenes.push_back(std::move(s));
    if (_activeScene == 0) SetActiveSceneHandle(handle);
    return Scene(handle);
}

// The index is checked here so that the caller learns of a bad one at once, through a null result,
// and not when the queue runs.
AsyncOperationPtr Engine::Core::QueueLoad(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_buildList.size())) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded because it is not in the build list");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    _sceneOps.push_back({true, buildIndex, 0, mode, op, {}});
    return op;
}

// Index -1 with a path marks a load by file; RunScenes chooses the overload by whether the path is
// empty. A file that can't be read shows up only there, as a failed operation.
AsyncOperationPtr Engine::Core::QueueLoad(const std::string& path, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    _sceneOps.push_back({true, -1, 0, mode, op, path});
    return op;
}

AsyncOperationPtr Engine::Core::QueueUnload(int handle) {
    auto* s = FindScene(handle);
    if (!s || !s->loaded) {
        Debug::LogError("Unloading an invalid or unloaded scene");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    _sceneOps.push_back({false, -1, handle, LoadSceneMode::Additive, op, {}});
    return op;
}

void Engine::Core::RunScenes() {
    if (_sceneOps.empty()) return;
    auto ops = std::move(_sceneOps);
    _sceneOps.clear();
    for (size_t i = 0; i < ops.size(); ++i) {
        auto& op = ops[i];
        if (op.load && WaitsForContent(op)) {
            // It and everything queued after it run once the content is here, in order.
            _sceneOps.insert(_sceneOps.begin(), ops.begin() + static_cast<std::ptrdiff_t>(i),
                             ops.end());
            return;
        }
        if (op.load) {
            Scene s = op.path.empty() ? LoadNow(op.buildIndex, op.mode) : LoadNow(op.path, op.mode);
            op.op->Finish(!s.IsValid());
        } else {
            op.op->Finish(!UnloadNow(op.handle));
        }
    }
}

bool Engine::Core::WaitsForContent(PendingSceneOp& op) {
    const std::string& path =
        op.path.empty() ? _buildList[static_cast<size_t>(op.buildIndex)].path : op.path;
    ContentPackages& packages = _assets->packages();
    std::optional<std::string> package =
        packages.empty() ? std::nullopt
                         : packages.WaitingFor(path, _assets->MemoryScene(path) != nullptr);
    if (!package) {
        if (_contentWait) TraceContentWait(*_contentWait, "arrived");
        _contentWait.reset();
        return false;
    }
    ContentPackages::Status status = packages.StatusOf(*package);
    if (!_contentWait || _contentWait->package != *package) {
        Debug::Log("Scene '" + path + "' waits for the content package '" + *package + "'");
        _contentWait = ContentPackages::Wait{*package, status};
        TraceContentWait(*_contentWait, "waiting");
    }
    if (status.failed && !_contentWait->status.failed) TraceContentWait(*_contentWait, "failed");
    _contentWait->status = status;
    op.op->SetProgress(status.total > 0 ? static_cast<float>(status.loaded / status.total) : 0.0f);
    return true;
}

void Engine::Core::TraceContentWait(const ContentPackages::Wait& wait, const char* state) {
    if (!Trace::enabled()) return;
    TraceRecord r;
    r["kind"] = "content";
    r["package"] = wait.package;
    r["state"] = state;
    Trace::Write(r);
}

Scene Engine::Core::LoadNow(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_buildList.size())) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded because it is not in the build list");
        return {};
    }
    const BuildScene& b = _buildList[static_cast<size_t>(buildIndex)];
    return LoadFile(b.name, b.path, buildIndex, mode);
}

Scene Engine::Core::LoadNow(const std::string& path, LoadSceneMode mode) {
    int buildIndex = -1;
    // If a path is listed twice, the last entry gives the index; a path not listed keeps -1.
    for (size_t i = 0; i < _buildList.size(); ++i)
        if (_buildList[i].path == path) buildIndex = static_cast<int>(i);
    // The name is the file name without folders and extensions, as in the build list.
    std::string name = std::filesystem::path(path).filename().string();
    // Cuts at the first dot, so "scenes/Level12.scene.json" gives "Level12". Without a dot, find
    // returns npos and the whole file name stays.
    name = name.substr(0, name.find('.'));
    return LoadFile(name, path, buildIndex, mode);
}

Scene Engine::Core::LoadFile(const std::string& name, const std::string& path, int buildIndex,
                             LoadSceneMode mode) {
    auto data = std::make_unique<SceneData>();
    data->handle = _nextSceneHandle++;
    data->name = name;
    data->path = path;
    data->buildIndex = buildIndex;
    std::vector<std::string> errors;
    // Assets that failed for an earlier scene are tried again (and reported once again).
    _assets->ForgetFailures();
    if (!ContentLoader::LoadSceneObjects(*_assets, path, data->roots, errors)) {
        for (auto& e : errors) Debug::EngineLog(LogType::Error, e);
        return {};
    }
    for (auto& e : errors) Debug::EngineLog(LogType::Error, e);
    if (mode == LoadSceneMode::Single) {
        std::vector<int> handles;
        for (auto& s : _scenes)
            if (s->loaded) handles.push_back(s->handle);
        for (int h : handles) UnloadNow(h);
    }
    SceneData& ref = *data;
    _scenes.push_back(std::move(data));
    ActivateLoadedScene(ref, mode);
    return Scene(ref.handle);
}

// The loaded flag, the handles on the objects and the active scene are all set before the first
// object wakes, so Awake and OnEnable already see the finished state. An additive scene becomes
// active only when there is no active one.
void Engine::Core::ActivateLoadedScene(SceneData& scene, LoadSceneMode mode) {
    scene.loaded = true;
    int handle = scene.handle;
    for (auto& r : scene.roots) r->SetSceneRecursive(handle);
    if (Trace::enabled()) {
        TraceRecord r;
        r["kind"] = "scene";
        r["event"] = "loaded";
        r["name"] = scene.name;
        r["buildIndex"] = scene.buildIndex;
        Trace::Write(r);
    }
    if (_activeScene == 0 || !FindScene(_activeScene) || mode == LoadSceneMode::Single)
        SetActiveSceneHandle(handle);
    // Awake and OnEnable in file order; objects may create others meanwhile.
    for (size_t i = 0; i < scene.roots.size(); ++i) {
        GameObject* go = scene.roots[i].get();
        if (!go->activeInHierarchy()) go->UpdateActiveInHierarchy(true);
        // A callback may have unloaded this scene, and then the scene reference must not be read
        // again.
        if (FindScene(handle) == nullptr) return;
    }
    sceneLoaded.Invoke(Scene(handle), mode);
}

bool Engine::Core::UnloadNow(int handle) {
    auto* s = FindScene(handle);
    if (!s || !s->loaded) return false;
    // Copied for the trace record, which is written after the scene data is gone.
    std::string name = s->name;
    int buildIndex = s->buildIndex;
    // Roots go last to first, each with its OnDisable and OnDestroy.
    while (!s->roots.empty()) {
        GameObject* go = s->roots.back().get();
        DestroyNow(*go);
        // Destroying an object runs callbacks that may unload this very scene, so the pointer is
        // fetched again. The check below drops the root if DestroyNow left it in the list; go
        // serves there only as an address to compare.
        s = FindScene(handle);
        if (!s) break;
        if (!s->roots.empty() && s->roots.back().get() == go) s->roots.pop_back();
    }
    std::erase_if(_scenes, [&](auto& p) { return p->handle == handle; });
    if (Trace::enabled()) {
        TraceRecord r;
        r["kind"] = "scene";
        r["event"] = "unloaded";
        r["name"] = name;
        r["buildIndex"] = buildIndex;
        Trace::Write(r);
    }
    // Handlers get a handle that no longer resolves, so its name reads as empty. If the scene was
    // active, its handle is still the active one during this event; the first loaded scene in the
    // list, or 0, replaces it afterwards.
    sceneUnloaded.Invoke(Scene(handle));
    if (_activeScene == handle) {
        int next = 0;
        for (auto& other : _scenes)
            if (other->loaded) {
                next = other->handle;
                break;
            }
        SetActiveSceneHandle(next);
    }
    return true;
}

void Engine::Core::ShutdownScenes() {
    // Destroy everything without callbacks into systems that are going away.
    while (!_scenes.empty()) {
        // Taken out of the list before its objects go, so a lookup by handle from a destructor no
        // longer finds the scene.
        auto s = std::move(_scenes.back());
        _scenes.pop_back();
        while (!s->roots.empty()) s->roots.pop_back();
    }
    // Dropping the entries destroys the suspended coroutine frames.
    _routines.clear();
    _startedDuringResume.clear();
}

// ---- the Scene handle ---------------------------------------------------------------------

bool Scene::IsValid() const {
    // Being in the list is enough here; isLoaded also needs the loaded flag.
    return Engine::HasCurrent() && EngineCore::Current().FindScene(_handle) != nullptr;
}
bool Scene::isLoaded() const {
    auto* s = Engine::HasCurrent() ? EngineCore::Current().FindScene(_handle) : nullptr;
    return s && s->loaded;
}
// The reference points into the scene's data and ends with the scene, so copy the name if it must
// outlive an unload.
const std::string& Scene::name() const {
    static const std::string none;
    auto* s = Engine::HasCurrent() ? EngineCore::Current().FindScene(_handle) : nullptr;
    return s ? s->name : none;
}
const std::string& Scene::path() const {
    static const std::string none;
    auto* s = Engine::HasCurrent() ? EngineCore::Current().FindScene(_handle) : nullptr;
    return s ? s->path : none;
}
int Scene::buildIndex() const {
    auto* s = Engine::HasCurrent() ? EngineCore::Current().FindScene(_handle) : nullptr;
    return s ? s->buildIndex : -1;
}
int Scene::rootCount() const {
    auto* s = Engine::HasCurrent() ? EngineCore::Current().FindScene(_handle) : nullptr;
    return s ? static_cast<int>(s->roots.size()) : 0;
}
// Appends to out without clearing it. The scene keeps ownership of the objects.
void Scene::GetRootGameObjects(std::vector<GameObject*>& out) const {
    auto* s = Engine::HasCurrent() ? EngineCore::Current().FindScene(_handle) : nullptr;
    if (!s) return;
    for (auto& r : s->roots) out.push_back(r.get());
}

bool detail::SceneLive(int handle) {
    if (handle == 0 || !Engine::HasCurrent()) return false;
    auto* s = EngineCore::Current().FindScene(handle);
    return s && s->loaded;
}

}  // namespace engine
