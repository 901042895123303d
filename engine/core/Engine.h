#pragma once
// The running engine: its settings and content, the loaded scenes, the clocks, the systems,
// and the frame. One exists at a time; the static facades (Time, SceneManager, Application)
// read the current one.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Content.h"
#include "engine/core/DateTime.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"

namespace engine {

namespace detail {
struct LocalBase {
    virtual ~LocalBase() = default;
};
template <class T>
struct LocalHolder final : LocalBase {
    T value{};
};
// A process-wide index per type of engine-local state: a registration table, fixed once a type
// has asked for its slot.
size_t NextLocalSlot();
template <class T>
size_t LocalSlot() {
    static const size_t slot = NextLocalSlot();
    return slot;
}
}  // namespace detail

struct ScreenshotRequest {
    double time = 0;
    std::string file;
};

struct EngineOptions {
    bool headless = true;
    std::string contentDir;  // folder with project.json and build.json; empty: none
    std::string dataDir;     // persistent data folder; empty: the platform default
    RuntimePlatform platform = RuntimePlatform::Other;
    bool canQuit = true;  // false where the application cannot end itself (a browser page)
    std::optional<SystemLanguage> language;  // empty: from the environment
    uint32_t seed = 0;
    double fps = 60;  // headless frame rate
    // The window's first size, and the off-screen frame's size (headless), in pixels.
    int screenWidth = 1280, screenHeight = 720;
    std::optional<DateTime> wallClock;  // headless start of the wall clock
    std::string traceFile;
    std::string wavFile;
    std::string inputFile;
    // Scripted input as JSON text, played when no input file is given (an author's solve).
    std::string inputScript;
    // Decoded clips built with the content (engine/audio/ClipCache.h); empty: every clip is
    // decoded from its file.
    std::string clipCache;
    std::string filmFile;       // headless: every frame and the mix written as a WebM film
    bool filmProgress = false;  // prints "film N s" on stdout for each second of film written
    std::vector<ScreenshotRequest> screenshots;
    // A content scene (path in the content folder) opened beside the game's own start-up, as
    // an editor opens the scene being worked on; the game's start-up claims "--scene" when it
    // takes care of it.
    std::string editorScene;
    bool installModules = true;  // false: core only (unit tests of the core)
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Reads project settings and the build list. False with a one-line message in `error`.
    bool Initialize(std::string& error);

    const EngineOptions& options() const { return _options; }
    // Set once the build list is known, before the first scene loads.
    void SetEditorScene(std::string path) { _options.editorScene = std::move(path); }
    ProjectSettings& settings() { return _settings; }
    AssetDatabase& assets() { return *_assets; }

    // The most fixed steps one frame runs, whatever the settings.
    static constexpr long long MAX_FIXED_STEPS = 10000;
    // One frame of `realDelta` seconds (clamped to the maximum frame delta).
    void Frame(double realDelta);
    // Headless: `count` frames at the fixed rate (fewer when the game quits or an output fails).
    void RunFrames(long long count);
    // Holds the game thread for `seconds`, as a busy device does: headless the next frame lasts
    // that long, in real time the thread sleeps now.
    void Stall(double seconds);
    // Ends the run: scenes, systems and output files are closed (the destructor does it
    // otherwise). Output errors met while closing are reported too.
    void Shutdown();

    // A file the run was asked to write (--trace, --wav, --screenshot) failed. The first such
    // error is kept for the exit status; a headless run stops at it.
    void ReportOutputError(const std::string& message);
    const std::string& outputError() const { return _outputError; }

    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        _systems.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (auto& s : _systems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;  // null while shutting down
        return nullptr;
    }

    // An option such as "--wav" that an installed module implements.
    void ClaimOption(const std::string& option) { _claimedOptions.push_back(option); }
    bool IsOptionClaimed(std::string_view option) const;

    // Sends focus or pause to every behaviour, then raises the Application notification.
    void SetFocus(bool focused);
    void SetPause(bool paused);

    // State a module keeps for one run (its lists of enabled components, its counters, its
    // current system): made on first use, dropped when the engine shuts down, so nothing of one
    // engine reaches the next or another one. Warm, it costs an index and allocates nothing.
    template <class T>
    T& Local() {
        const size_t slot = detail::LocalSlot<T>();
        if (slot >= _locals.size()) _locals.resize(slot + 1);
        auto& held = _locals[slot];
        if (!held) held = std::make_unique<detail::LocalHolder<T>>();
        return static_cast<detail::LocalHolder<T>&>(*held).value;
    }

    // The engine side (scenes, behaviours, routines, destruction, the clocks, the run's random
    // source, instance ids and trace) is defined in EngineInternal.h, which only the engine's own
    // sources can include. Game code reaches it through Time, SceneManager, Application, Random,
    // Trace and Debug.
    class Core;

private:
    friend class Core;
    std::unique_ptr<Core> _core;

    EngineOptions _options;
    ProjectSettings _settings;
    std::unique_ptr<AssetDatabase> _assets;
    std::vector<std::unique_ptr<EngineSystem>> _systems;
    std::vector<std::unique_ptr<detail::LocalBase>> _locals;
    std::vector<std::string> _claimedOptions;
    std::string _outputError;
    bool _shutDown = false;
};

// The running engine's system of type T, for a module's static facade (Instance(), Current()):
// the system sets itself when it is made and clears itself when it goes. Null with no engine
// running or no such system installed.
template <class T>
class CurrentSystem {
public:
    static T* Get() {
        return Engine::HasCurrent() ? Engine::Current().Local<Slot>().system : nullptr;
    }
    static void Set(T* system) {
        if (Engine::HasCurrent()) Engine::Current().Local<Slot>().system = system;
    }
    static void Clear(const T* system) {
        if (!Engine::HasCurrent()) return;
        auto& slot = Engine::Current().Local<Slot>();
        if (slot.system == system) slot.system = nullptr;
    }

private:
    struct Slot {
        T* system = nullptr;
    };
};

}  // namespace engine
