/*
 * Starts, configures and ends one run of the engine. The constructor publishes the engine as the
 * current one, resets the process-wide clocks and settles the data path, language and wall clock.
 * Initialize then reads project.json and build.json and installs the registered modules, so it
 * belongs before the first frame. Shutdown takes the run apart in a fixed order: scenes, systems,
 * assets, trace, then the modules' own state. The module registry and the slot numbers belong to
 * the process and outlive each engine.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/DspClock.h"
#include "engine/core/EngineInternal.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/VisualClock.h"

namespace engine {

namespace {
// The running engine, which the static facades read. One at a time; everything that belongs to a
// run hangs off it, so the next engine starts from nothing the last one left.
Engine* g_current = nullptr;

// Built on first use, so a module may register from a static initializer in another source file
// whatever order those run in.
std::vector<EngineModule>& Modules() {
    static std::vector<EngineModule> modules;
    return modules;
}

// A variable that is set but empty counts as unset. The last fallback is relative; the constructor
// makes it absolute against the working directory.
std::string DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/rondo";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/rondo";
    return "rondo-data";
}

// The first non-empty variable decides, in the usual POSIX order of precedence.
SystemLanguage EnvironmentLanguage() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(var); v && *v) return SystemLanguageFromLocale(v);
    }
    return SystemLanguage::English;
}

// Cuts at the first dot, not the last: "scenes/Level6.scene.json" gives "Level6".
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

// Atomic, so types first used on different threads still get different slots. Numbers are never
// reused, so an engine's _locals may hold empty entries for types that only an earlier run used.
size_t detail::NextLocalSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

// The engine's asset pointer is still null here. Core refers to the pointer itself, so it sees the
// database the constructor makes afterwards.
Engine::Core::Core(Engine& engine)
    : logHandler(&Debug::logHandler() == &Debug::defaultLogHandler() ? nullptr
                                                                     : &Debug::logHandler()),
      _engine(engine),
      _options(engine._options),
      _settings(engine._settings),
      _assets(engine._assets),
      _systems(engine._systems),
      _outputError(engine._outputError) {}

Engine::Core& Engine::Core::Current() {
    assert(g_current && "no Engine is running");
    return *g_current->_core;
}

Engine::Engine(EngineOptions options) : _options(std::move(options)) {
    assert(!g_current && "one Engine at a time");
    _core = std::make_unique<Core>(*this);
    // Set this early because the static facades used below, such as Random and Trace, reach the
    // run's state through the current engine.
    g_current = this;
    // The audio device's clocks are the process's (the audio thread reads them): every run
    // starts them from zero.
    DspClock::Reset(DspClock::DEFAULT_SAMPLE_RATE);
    VisualClock::SetPlayerOffset(0);
    VisualClock::SetDeviceLatency(0);
    _assets = std::make_unique<AssetDatabase>(_options.contentDir);
    auto& app = _core->app;
    // Absolute once, here: every save path and the cloud copy's folder are joined to it.
    app.dataPath = _options.dataDir.empty() ? DefaultDataPath() : _options.dataDir;
    std::error_code absError;
    if (auto abs = std::filesystem::absolute(app.dataPath, absError); !absError)
        app.dataPath = abs.lexically_normal().string();
    // Normalizing keeps a trailing slash, so it is dropped here; the size test leaves the root "/"
    // alone.
    if (app.dataPath.size() > 1 && app.dataPath.back() == '/') app.dataPath.pop_back();
    app.language = _options.language.value_or(EnvironmentLanguage());
    app.wallStart = _options.wallClock.value_or(
        DateTime::FromParts(2026, 1, 1, 12, 0, 0, 0, DateTimeKind::Utc));
    // A start given in the options wins in either mode; only a windowed run without one takes the
    // real time.
    if (!_options.headless && !_options.wallClock) app.wallStart = DateTime::UtcNow();
    Random::InitState(_options.seed);
    if (!_options.traceFile.empty() && !Trace::Open(_options.traceFile))
        Debug::EngineLog(LogType::Error, "Could not open trace file '" + _options.traceFile + "'");
    if (std::string packagesError; !_assets->ReadPackages(packagesError))
        Debug::LogError(packagesError + " (the content is taken as all here)");
    _core->clock.fixedDeltaTime = _settings.fixedStep;
    _core->clock.maximumDeltaTime = _settings.maximumDeltaTime;
}

// The current engine is cleared after Shutdown, since a system that goes away unregisters through
// CurrentSystem::Clear, which does nothing when no engine is current.
Engine::~Engine() {
    Shutdown();
    g_current = nullptr;
}

// A headless run logs nothing here; the message is only kept for outputError().
void Engine::ReportOutputError(const std::string& message) {
    if (!_outputError.empty()) return;
    _outputError = message;
    if (!_options.headless) Debug::EngineLog(LogType::Error, message);
}

void Engine::Shutdown() {
    if (_shutDown) return;
    // Set before any work, so a nested call, or the destructor after an explicit Shutdown, returns
    // at once.
    _shutDown = true;
    _core->ShutdownScenes();
    // Systems are told in reverse order of installation but destroyed in order of installation.
    for (auto it = _systems.rbegin(); it != _systems.rend(); ++it) (*it)->OnShutdown();
    // One at a time, so that a system going away finds the ones after it still there.
    for (auto& s : _systems) s.reset();
    _systems.clear();
    _assets->Clear();
    Trace::Close();
    if (!Trace::error().empty()) ReportOutputError(Trace::error());
    // The modules' state of this run goes last: nothing of it reaches the next engine.
    auto locals = std::move(_locals);
    // The list is emptied before its values are destroyed, so a destructor that calls Local() gets
    // a fresh value and not one that is half gone.
    _locals.clear();
    locals.clear();
}

void Engine::Frame(double realDelta) {
    _core->Frame(realDelta);
}
void Engine::SetFocus(bool focused) {
    _core->SetFocus(focused);
}
void Engine::SetPause(bool paused) {
    _core->SetPause(paused);
}

Engine& Engine::Current() {
    assert(g_current && "no Engine is running");
    return *g_current;
}

bool Engine::HasCurrent() {
    return g_current != nullptr;
}

namespace {
// A settings file of the content folder, confined like every content file: false with `error`
// for one that leads out of the folder; `full` empty when there is none.
bool SettingsFile(const AssetDatabase& assets, const char* name, std::string& full,
                  std::string& error) {
    full.clear();
    std::string path, refused;
    std::error_code ec;
    if (!assets.Resolve(name, path, refused)) {
        // symlink_status does not follow links, so a link that is refused is reported as an error
        // even when its target is missing.
        if (!std::filesystem::exists(std::filesystem::symlink_status(assets.FullPath(name), ec)))
            return true;  // no file (and no link) there: the defaults
        error = refused;
        return false;
    }
    if (std::filesystem::exists(std::filesystem::status(path, ec))) full = path;
    return true;
}
}  // namespace

// Call it once per engine: build entries are appended and modules installed on each call. With no
// content folder both files are skipped and the default settings stay.
bool Engine::Initialize(std::string& error) {
    if (!_options.contentDir.empty()) {
        std::string projectPath, buildPath;
        if (!SettingsFile(*_assets, "project.json", projectPath, error) ||
            !SettingsFile(*_assets, "build.json", buildPath, error))
            return false;
        if (!projectPath.empty() && !_settings.Load(projectPath, error)) return false;
        if (!buildPath.empty()) {
            Json j;
            if (!ContentLoader::ParseFile(buildPath, j, error)) return false;
            if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
                error = buildPath + ": field 'scenes': expected a list of scene paths";
                return false;
            }
            for (auto& s : j["scenes"]) {
                if (!s.is_string()) {
                    error = buildPath + ": field 'scenes': expected a path string, got " +
                            JsonExcerpt(s);
                    return false;
                }
                std::string full, refused;
                if (!_assets->Resolve(s.get<std::string>(), full, refused)) {
                    error = buildPath + ": field 'scenes': " + refused;
                    return false;
                }
                // Resolve only checks that the path stays in the folder; the list keeps the path
                // as written, for example {"Level6", "scenes/Level6.scene.json"}.
                _core->_buildList.push_back(
                    {SceneNameFromPath(s.get<std::string>()), s.get<std::string>()});
            }
        }
    }
    // Set again because project.json may have changed the values the constructor copied. This
    // comes before the modules so that they install against the loaded settings.
    _core->clock.fixedDeltaTime = _settings.fixedStep;
    _core->clock.maximumDeltaTime = _settings.maximumDeltaTime;
    if (_options.installModules) {
        auto modules = Modules();
        // Sorts a copy, leaving the registry as it was. Equal orders keep their registration
        // order: A, B, C with orders 10, 0, 10 install as B, A, C.
        std::stable_sort(modules.begin(), modules.end(),
                         [](auto& a, auto& b) { return a.order < b.order; });
        for (auto& m : modules) m.install(*this);
    }
    return true;
}

// Meaningful once the modules are installed, as they make the claims; until then an option they
// implement reads as unclaimed.
bool Engine::IsOptionClaimed(std::string_view option) const {
    return std::find(_claimedOptions.begin(), _claimedOptions.end(), option) !=
           _claimedOptions.end();
}

}  // namespace engine
