#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/core/DspClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace engine {

namespace {
Engine* g_current = nullptr;

std::vector<EngineModule>& Modules() {
    static std::vector<EngineModule> modules;
    return modules;
}

std::string DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/rondo";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/rondo";
    return "rondo-data";
}

SystemLanguage EnvironmentLanguage() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(var); v && *v) return SystemLanguageFromLocale(v);
    }
    return SystemLanguage::English;
}

std::string SceneNameFromPath(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}
}  // namespace

bool RegisterEngineModule(EngineModule module) {
    Modules().push_back(std::move(module));
    return true;
}

Engine::Engine(EngineOptions options) : _options(std::move(options)) {
    assert(!g_current && "one Engine at a time");
    g_current = this;
    _assets = std::make_unique<AssetDatabase>(_options.contentDir);
    app.dataPath = _options.dataDir.empty() ? DefaultDataPath() : _options.dataDir;
    app.language = _options.language.value_or(EnvironmentLanguage());
    app.wallStart = _options.wallClock.value_or(DateTime::FromParts(2026, 1, 1, 12, 0, 0, 0, DateTimeKind::Utc));
    if (!_options.headless && !_options.wallClock) app.wallStart = DateTime::UtcNow();
    Random::InitState(_options.seed);
    if (!_options.traceFile.empty() && !Trace::Open(_options.traceFile))
        Debug::EngineLog(LogType::Error, "Could not open trace file '" + _options.traceFile + "'");
    clock.fixedDeltaTime = _settings.fixedStep;
    clock.maximumDeltaTime = _settings.maximumDeltaTime;
}

Engine::~Engine() {
    ShutdownScenes();
    for (auto it = _systems.rbegin(); it != _systems.rend(); ++it) (*it)->OnShutdown();
    _systems.clear();
    _assets->Clear();
    Trace::Close();
    g_current = nullptr;
}

Engine& Engine::Current() {
    assert(g_current && "no Engine is running");
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

bool Engine::Initialize(std::string& error) {
    if (!_options.contentDir.empty()) {
        std::string projectPath = _assets->FullPath("project.json");
        if (std::filesystem::exists(projectPath) && !_settings.Load(projectPath, error)) return false;
        std::string buildPath = _assets->FullPath("build.json");
        if (std::filesystem::exists(buildPath)) {
            Json j;
            if (!ContentLoader::ParseFile(buildPath, j, error)) return false;
            if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
                error = buildPath + ": field 'scenes': expected a list of scene paths";
                return false;
            }
            for (auto& s : j["scenes"]) {
                if (!s.is_string()) {
                    error = buildPath + ": field 'scenes': expected a path string, got " + s.dump();
                    return false;
                }
                _buildList.push_back({SceneNameFromPath(s.get<std::string>()), s.get<std::string>()});
            }
        }
    }
    clock.fixedDeltaTime = _settings.fixedStep;
    clock.maximumDeltaTime = _settings.maximumDeltaTime;
    if (_options.installModules) {
        auto modules = Modules();
        std::stable_sort(modules.begin(), modules.end(), [](auto& a, auto& b) { return a.order < b.order; });
        for (auto& m : modules) m.install(*this);
    }
    return true;
}

bool Engine::IsOptionClaimed(std::string_view option) const {
    return std::find(_claimedOptions.begin(), _claimedOptions.end(), option) != _claimedOptions.end();
}

// ---- frame ----------------------------------------------------------------------------------

void Engine::Frame(double realDelta) {
    clock.frameCount++;
    clock.realtime += realDelta;
    clock.unscaledDeltaTime = std::min(realDelta, clock.maximumDeltaTime);
    clock.deltaTime = clock.unscaledDeltaTime * clock.timeScale;
    clock.unscaledTime += clock.unscaledDeltaTime;
    double frameTime = clock.time + clock.deltaTime;
    // The DSP instant of this frame: headless, the mixer reaches the frame's unscaled time by
    // its end; with a real-time output, the device's position now plus the mixer lead.
    clock.frameDsp = DspClock::anchored() ? DspClock::Estimate() + _settings.audio.mixerLead
                                          : clock.unscaledTime;

    RunScenes();
    for (auto& s : _systems) s->OnFrameStart();

    // Fixed steps catch the fixed clock up with the frame's scaled time.
    const double step = clock.fixedDeltaTime;
    double savedTime = clock.time;
    while (clock.fixedTime + step <= frameTime + 1e-9) {
        RunPendingStarts();
        clock.fixedTime += step;
        clock.inFixedStep = true;
        clock.time = clock.fixedTime;
        // Each step sees its own instant: its fixed time mapped onto the DSP clock by the
        // frame's offset between the two, so a slow frame does not leave its steps behind.
        clock.stepDsp = clock.frameDsp - (frameTime - clock.fixedTime);
        double savedDelta = clock.deltaTime;
        clock.deltaTime = step;
        size_t n = _behaviours.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = _behaviours[i];
            if (b && b->_started && b->isActiveAndEnabled()) b->FixedUpdate();
        }
        for (auto& s : _systems) s->OnFixedStep();
        clock.deltaTime = savedDelta;
        clock.inFixedStep = false;
    }
    (void)savedTime;
    clock.time = frameTime;

    RunPendingStarts();
    size_t n = _behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = _behaviours[i];
        if (b && b->_started && b->isActiveAndEnabled()) b->Update();
    }
    ResumeRoutines();
    for (auto& s : _systems) s->OnAfterUpdate();
    n = _behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = _behaviours[i];
        if (b && b->_started && b->isActiveAndEnabled()) b->LateUpdate();
    }
    for (auto& s : _systems) s->OnRender();
    FlushDestroyed();
    for (auto& s : _systems) s->OnFrameEnd();

    Trace::Flush();

    if (_behavioursDirty) {
        std::erase(_behaviours, nullptr);
        for (size_t i = 0; i < _behaviours.size(); ++i) _behaviours[i]->_slot = static_cast<int>(i);
        _behavioursDirty = false;
    }
}

void Engine::RunFrames(long long count) {
    double dt = 1.0 / _options.fps;
    for (long long i = 0; i < count && !app.quit; ++i) {
        double length = clock.stall > 0 ? clock.stall : dt;
        clock.stall = 0;
        Frame(length);
    }
}

void Engine::Stall(double seconds) {
    if (!(seconds > 0)) return;
    if (_options.headless)
        clock.stall = seconds;
    else
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void Engine::RunPendingStarts() {
    if (_pendingStart.empty()) return;
    // Starts may enable more behaviours; those run in this pass too.
    for (size_t i = 0; i < _pendingStart.size(); ++i) {
        Behaviour* b = _pendingStart[i].get();
        if (!b || b->_started) continue;
        if (!b->isActiveAndEnabled()) continue;  // starts when it is next enabled
        b->_started = true;
        b->Start();
    }
    _pendingStart.clear();
}

void Engine::RegisterBehaviour(Behaviour& b) {
    if (b._slot >= 0) return;
    b._slot = static_cast<int>(_behaviours.size());
    _behaviours.push_back(&b);
}

void Engine::UnregisterBehaviour(Behaviour& b) {
    if (b._slot < 0) return;
    if (static_cast<size_t>(b._slot) < _behaviours.size() && _behaviours[static_cast<size_t>(b._slot)] == &b)
        _behaviours[static_cast<size_t>(b._slot)] = nullptr;
    b._slot = -1;
    _behavioursDirty = true;
    StopRoutines(b);
}

void Engine::NotifyLayerChanged(GameObject& go) {
    for (auto& s : _systems) s->OnLayerChanged(go);
}

void Engine::SetFocus(bool focused) {
    app.focused = focused;
    for (size_t i = 0; i < _behaviours.size(); ++i)
        if (Behaviour* b = _behaviours[i]; b && b->isActiveAndEnabled()) b->OnApplicationFocus(focused);
    focusChanged.Invoke(focused);
}

void Engine::SetPause(bool paused) {
    app.paused = paused;
    for (size_t i = 0; i < _behaviours.size(); ++i)
        if (Behaviour* b = _behaviours[i]; b && b->isActiveAndEnabled()) b->OnApplicationPause(paused);
    pauseChanged.Invoke(paused);
}

// ---- destruction ------------------------------------------------------------------------------

void Engine::QueueDestroy(Object& o) {
    if (auto* go = dynamic_cast<GameObject*>(&o)) {
        if (go->_destroyQueued) return;
        go->_destroyQueued = true;
    }
    _destroyQueue.push_back(Ref<Object>(o));
}

void Engine::FlushDestroyed() {
    // Destruction callbacks may queue more; those go in the same pass.
    for (size_t i = 0; i < _destroyQueue.size(); ++i) {
        if (Object* o = _destroyQueue[i].get()) DestroyNow(*o);
    }
    _destroyQueue.clear();
}

namespace {
void CallDestroyCallbacks(GameObject& go) {
    for (auto& c : go.components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && b->awoken()) b->OnDestroy();
    }
    auto children = go.transform().children();
    for (Transform* c : children) CallDestroyCallbacks(c->gameObject());
}
}  // namespace

void Engine::DestroyNow(Object& o) {
    if (auto* go = dynamic_cast<GameObject*>(&o)) {
        Ref<GameObject> alive(go);
        // Disable the tree, tell it, then let it go.
        if (go->activeInHierarchy()) go->UpdateActiveInHierarchy(false);
        if (!alive) return;
        CallDestroyCallbacks(*go);
        if (!alive) return;
        Transform* parent = go->transform().parent();
        auto owned = detail::TakeFromOwner(*go, parent);
        owned.reset();  // frees the tree; Refs read none from here
        return;
    }
    auto* c = dynamic_cast<Component*>(&o);
    if (!c || dynamic_cast<Transform*>(c)) return;
    GameObject& go = c->gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        Ref<Behaviour> alive(b);
        if (b->_enabledCalled) {
            b->_enabledCalled = false;
            b->OnDisable();
        }
        if (alive && b->_awoken) b->OnDestroy();
        if (!alive) return;
    }
    auto& list = go._components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            auto owned = std::move(*it);
            list.erase(it);
            break;
        }
    }
}

// ---- routines -----------------------------------------------------------------------------------

double detail::ScaledNow() { return Engine::HasCurrent() ? Engine::Current().clock.time : 0.0; }
double detail::RealNow() { return Engine::HasCurrent() ? Engine::Current().clock.unscaledTime : 0.0; }

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogError("A routine ended with an unknown exception");
    }
}

RoutineHandle Engine::StartRoutine(Behaviour& owner, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner.HasGameObject() || !owner.gameObject().activeInHierarchy()) {
        Debug::LogWarning("Routine couldn't be started because the game object '" +
                          (owner.HasGameObject() ? owner.gameObject().name() : std::string("?")) + "' is inactive");
        return {};
    }
    auto task = std::make_shared<detail::RoutineTask>();
    auto h = routine.handle();
    h.promise().task = task.get();
    task->leaf = h;
    RunningRoutine rr{Ref<Behaviour>(owner), std::move(routine), task};
    // Runs at once up to its first wait.
    task->leaf.resume();
    if (task->finished || task->stopped) return RoutineHandle(task);
    (_resumingRoutines ? _startedDuringResume : _routines).push_back(std::move(rr));
    return RoutineHandle(task);
}

void Engine::StopRoutines(const Behaviour& owner) {
    for (auto* list : {&_routines, &_startedDuringResume})
        for (auto& r : *list)
            if (r.owner.get() == &owner || !r.owner) r.task->stopped = true;
}

void Engine::StopRoutine(const RoutineHandle& handle) {
    if (handle.task()) handle.task()->stopped = true;
}

namespace {
bool WaitDone(detail::Wait& w, const Engine::Clock& c) {
    return std::visit(
        [&](auto& v) -> bool {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, detail::WaitFrame>) return true;
            else if constexpr (std::is_same_v<T, detail::WaitScaled>) return c.time >= v.until - 1e-9;
            else if constexpr (std::is_same_v<T, detail::WaitReal>) return c.unscaledTime >= v.until - 1e-9;
            else if constexpr (std::is_same_v<T, detail::WaitPredicate>) return v.done();
            else if constexpr (std::is_same_v<T, detail::WaitCustom>) return !v.wait->keepWaiting();
            else if constexpr (std::is_same_v<T, detail::WaitAsync>) return !v.op || v.op->isDone();
            else return !v.task || v.task->finished || v.task->stopped;
        },
        w);
}
}  // namespace

void Engine::ResumeRoutines() {
    _resumingRoutines = true;
    for (size_t i = 0; i < _routines.size(); ++i) {
        auto& r = _routines[i];
        if (r.task->stopped || r.task->finished || !r.owner) continue;
        if (!WaitDone(r.task->wait, clock)) continue;
        r.task->wait = std::monostate{};
        auto leaf = r.task->leaf;
        leaf.resume();
    }
    _resumingRoutines = false;
    std::erase_if(_routines, [](const RunningRoutine& r) { return r.task->stopped || r.task->finished || !r.owner; });
    for (auto& r : _startedDuringResume) _routines.push_back(std::move(r));
    _startedDuringResume.clear();
}

// ---- scenes -------------------------------------------------------------------------------------

Engine::SceneData* Engine::FindScene(int handle) {
    for (auto& s : _scenes)
        if (s->handle == handle) return s.get();
    return nullptr;
}

void Engine::SetActiveSceneHandle(int handle) {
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

Scene Engine::CreateScene(std::string name) {
    auto s = std::make_unique<SceneData>();
    s->handle = _nextSceneHandle++;
    s->name = std::move(name);
    s->loaded = true;
    int handle = s->handle;
    _scenes.push_back(std::move(s));
    if (_activeScene == 0) SetActiveSceneHandle(handle);
    return Scene(handle);
}

AsyncOperationPtr Engine::QueueLoad(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_buildList.size())) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded because it is not in the build list");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    _sceneOps.push_back({true, buildIndex, 0, mode, op});
    return op;
}

AsyncOperationPtr Engine::QueueUnload(int handle) {
    auto* s = FindScene(handle);
    if (!s || !s->loaded) {
        Debug::LogError("Unloading an invalid or unloaded scene");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    _sceneOps.push_back({false, -1, handle, LoadSceneMode::Additive, op});
    return op;
}

void Engine::RunScenes() {
    if (_sceneOps.empty()) return;
    auto ops = std::move(_sceneOps);
    _sceneOps.clear();
    for (auto& op : ops) {
        if (op.load) {
            Scene s = LoadNow(op.buildIndex, op.mode);
            op.op->Finish(!s.IsValid());
        } else {
            op.op->Finish(!UnloadNow(op.handle));
        }
    }
}

Scene Engine::LoadNow(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_buildList.size())) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded because it is not in the build list");
        return {};
    }
    const BuildScene& b = _buildList[static_cast<size_t>(buildIndex)];
    auto data = std::make_unique<SceneData>();
    data->handle = _nextSceneHandle++;
    data->name = b.name;
    data->path = b.path;
    data->buildIndex = buildIndex;
    std::vector<std::string> errors;
    if (!ContentLoader::LoadSceneObjects(*_assets, b.path, data->roots, errors)) {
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

void Engine::ActivateLoadedScene(SceneData& scene, LoadSceneMode mode) {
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
    if (_activeScene == 0 || !FindScene(_activeScene) || mode == LoadSceneMode::Single) SetActiveSceneHandle(handle);
    // Awake and OnEnable in file order; objects may create others meanwhile.
    for (size_t i = 0; i < scene.roots.size(); ++i) {
        GameObject* go = scene.roots[i].get();
        if (!go->activeInHierarchy()) go->UpdateActiveInHierarchy(true);
        if (FindScene(handle) == nullptr) return;
    }
    sceneLoaded.Invoke(Scene(handle), mode);
}

bool Engine::UnloadNow(int handle) {
    auto* s = FindScene(handle);
    if (!s || !s->loaded) return false;
    std::string name = s->name;
    int buildIndex = s->buildIndex;
    // Roots go last to first, each with its OnDisable and OnDestroy.
    while (!s->roots.empty()) {
        GameObject* go = s->roots.back().get();
        DestroyNow(*go);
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

void Engine::ShutdownScenes() {
    // Destroy everything without callbacks into systems that are going away.
    while (!_scenes.empty()) {
        auto s = std::move(_scenes.back());
        _scenes.pop_back();
        while (!s->roots.empty()) s->roots.pop_back();
    }
    _routines.clear();
    _startedDuringResume.clear();
}

// ---- static facades -------------------------------------------------------------------------------

double Time::time() { return Engine::Current().clock.time; }
double Time::unscaledTime() { return Engine::Current().clock.unscaledTime; }
double Time::deltaTime() { return Engine::Current().clock.deltaTime; }
double Time::unscaledDeltaTime() { return Engine::Current().clock.unscaledDeltaTime; }
double Time::fixedTime() { return Engine::Current().clock.fixedTime; }
double Time::fixedDeltaTime() { return Engine::Current().clock.fixedDeltaTime; }
void Time::SetFixedDeltaTime(double seconds) {
    if (seconds > 0) Engine::Current().clock.fixedDeltaTime = seconds;
}
double Time::timeScale() { return Engine::Current().clock.timeScale; }
void Time::SetTimeScale(double scale) { Engine::Current().clock.timeScale = std::max(0.0, scale); }
double Time::maximumDeltaTime() { return Engine::Current().clock.maximumDeltaTime; }
void Time::SetMaximumDeltaTime(double seconds) { Engine::Current().clock.maximumDeltaTime = seconds; }
long long Time::frameCount() { return Engine::Current().clock.frameCount; }
double Time::realtimeSinceStartup() { return Engine::Current().clock.realtime; }
bool Time::inFixedTimeStep() { return Engine::Current().clock.inFixedStep; }
double Time::dspTime() {
    const Engine::Clock& c = Engine::Current().clock;
    return c.inFixedStep ? c.stepDsp : c.frameDsp;
}

bool Scene::IsValid() const { return Engine::HasCurrent() && Engine::Current().FindScene(_handle) != nullptr; }
bool Scene::isLoaded() const {
    auto* s = Engine::HasCurrent() ? Engine::Current().FindScene(_handle) : nullptr;
    return s && s->loaded;
}
const std::string& Scene::name() const {
    static const std::string none;
    auto* s = Engine::HasCurrent() ? Engine::Current().FindScene(_handle) : nullptr;
    return s ? s->name : none;
}
const std::string& Scene::path() const {
    static const std::string none;
    auto* s = Engine::HasCurrent() ? Engine::Current().FindScene(_handle) : nullptr;
    return s ? s->path : none;
}
int Scene::buildIndex() const {
    auto* s = Engine::HasCurrent() ? Engine::Current().FindScene(_handle) : nullptr;
    return s ? s->buildIndex : -1;
}
int Scene::rootCount() const {
    auto* s = Engine::HasCurrent() ? Engine::Current().FindScene(_handle) : nullptr;
    return s ? static_cast<int>(s->roots.size()) : 0;
}
void Scene::GetRootGameObjects(std::vector<GameObject*>& out) const {
    auto* s = Engine::HasCurrent() ? Engine::Current().FindScene(_handle) : nullptr;
    if (!s) return;
    for (auto& r : s->roots) out.push_back(r.get());
}

int SceneManager::sceneCount() {
    int n = 0;
    for (auto& s : Engine::Current().scenes()) n += s->loaded;
    return n;
}
Scene SceneManager::GetSceneAt(int index) {
    int n = 0;
    for (auto& s : Engine::Current().scenes()) {
        if (!s->loaded) continue;
        if (n++ == index) return Scene(s->handle);
    }
    return {};
}
Scene SceneManager::GetActiveScene() { return Scene(Engine::Current().activeSceneHandle()); }
bool SceneManager::SetActiveScene(Scene scene) {
    if (!scene.isLoaded()) {
        Debug::LogWarning("SetActiveScene failed: scene '" + scene.name() + "' is not loaded");
        return false;
    }
    Engine::Current().SetActiveSceneHandle(scene.handle());
    return true;
}
Scene SceneManager::GetSceneByName(std::string_view name) {
    for (auto& s : Engine::Current().scenes())
        if (s->loaded && s->name == name) return Scene(s->handle);
    return {};
}
Scene SceneManager::GetSceneByBuildIndex(int buildIndex) {
    for (auto& s : Engine::Current().scenes())
        if (s->loaded && s->buildIndex == buildIndex) return Scene(s->handle);
    return {};
}
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Engine::Current().buildList().size()); }
const BuildScene* SceneManager::GetBuildScene(int buildIndex) {
    auto& b = Engine::Current().buildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(b.size())) return nullptr;
    return &b[static_cast<size_t>(buildIndex)];
}
int SceneManager::GetBuildIndexByName(std::string_view name) {
    auto& b = Engine::Current().buildList();
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i].name == name) return static_cast<int>(i);
    return -1;
}
int SceneManager::GetBuildIndexByPath(std::string_view path) {
    auto& b = Engine::Current().buildList();
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i].path == path) return static_cast<int>(i);
    return -1;
}
AsyncOperationPtr SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    int index = GetBuildIndexByName(name);
    if (index < 0) {
        Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build list");
        return nullptr;
    }
    return Engine::Current().QueueLoad(index, mode);
}
AsyncOperationPtr SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    return Engine::Current().QueueLoad(buildIndex, mode);
}
AsyncOperationPtr SceneManager::UnloadSceneAsync(Scene scene) { return Engine::Current().QueueUnload(scene.handle()); }
AsyncOperationPtr SceneManager::UnloadSceneAsync(std::string_view name) {
    return Engine::Current().QueueUnload(GetSceneByName(name).handle());
}
AsyncOperationPtr SceneManager::UnloadSceneAsync(int buildIndex) {
    return Engine::Current().QueueUnload(GetSceneByBuildIndex(buildIndex).handle());
}
Scene SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) { return Engine::Current().LoadNow(buildIndex, mode); }
Scene SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    int index = GetBuildIndexByName(name);
    if (index < 0) {
        Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build list");
        return {};
    }
    return Engine::Current().LoadNow(index, mode);
}
Scene SceneManager::CreateScene(std::string name) { return Engine::Current().CreateScene(std::move(name)); }
void SceneManager::MoveGameObjectToScene(GameObject& object, Scene scene) {
    auto& e = Engine::Current();
    auto* to = e.FindScene(scene.handle());
    if (!to || object.transform().parent()) {
        Debug::LogError("MoveGameObjectToScene: only root objects move, and only into a loaded scene");
        return;
    }
    if (object.scene() == scene) return;
    auto owned = detail::TakeFromOwner(object, nullptr);
    if (!owned) return;
    to->roots.push_back(std::move(owned));
    object.SetSceneRecursive(scene.handle());
    object.UpdateActiveInHierarchy(to->loaded);
}
Event<Scene, Scene>& SceneManager::activeSceneChanged() { return Engine::Current().activeSceneChanged; }
Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return Engine::Current().sceneLoaded; }
Event<Scene>& SceneManager::sceneUnloaded() { return Engine::Current().sceneUnloaded; }

}  // namespace engine
