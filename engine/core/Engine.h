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

struct ScreenshotRequest {
    double time = 0;
    std::string file;
};

struct EngineOptions {
    bool headless = true;
    std::string contentDir;  // folder with project.json and build.json; empty: none
    std::string dataDir;     // persistent data folder; empty: the platform default
    RuntimePlatform platform = RuntimePlatform::Other;
    std::optional<SystemLanguage> language;  // empty: from the environment
    uint32_t seed = 0;
    double fps = 60;  // headless frame rate
    // The window's first size, and the off-screen frame's size (headless), in pixels.
    int screenWidth = 1280, screenHeight = 720;
    std::optional<DateTime> wallClock;  // headless start of the wall clock
    std::string traceFile;
    std::string wavFile;
    std::string inputFile;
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
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // An option such as "--wav" that an installed module implements.
    void ClaimOption(const std::string& option) { _claimedOptions.push_back(option); }
    bool IsOptionClaimed(std::string_view option) const;

    // Sends focus or pause to every behaviour, then raises the Application notification.
    void SetFocus(bool focused);
    void SetPause(bool paused);

    // ---- engine side, used by the core's own classes --------------------------------------
    struct SceneData {
        int handle = 0;
        std::string name, path;
        int buildIndex = -1;
        bool loaded = false;
        std::vector<std::unique_ptr<GameObject>> roots;
    };
    SceneData* FindScene(int handle);
    std::vector<std::unique_ptr<SceneData>>& scenes() { return _scenes; }
    std::vector<BuildScene>& buildList() { return _buildList; }
    int activeSceneHandle() const { return _activeScene; }
    void SetActiveSceneHandle(int handle);

    void RegisterBehaviour(Behaviour& b);
    void UnregisterBehaviour(Behaviour& b);
    void QueueDestroy(Object& o);
    void DestroyNow(Object& o);
    void QueueStart(Behaviour& b) { _pendingStart.push_back(Ref<Behaviour>(b)); }

    RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutines(const Behaviour& owner);
    void StopRoutine(const RoutineHandle& handle);

    void NotifyLayerChanged(GameObject& go);

    // Scene operations run at the start of the next frame.
    AsyncOperationPtr QueueLoad(int buildIndex, LoadSceneMode mode);
    AsyncOperationPtr QueueUnload(int handle);
    Scene LoadNow(int buildIndex, LoadSceneMode mode);
    // A scene file by its content path, in the build list or not (build index -1 then).
    AsyncOperationPtr QueueLoad(const std::string& path, LoadSceneMode mode);
    Scene LoadNow(const std::string& path, LoadSceneMode mode);
    bool UnloadNow(int handle);
    Scene CreateScene(std::string name);

    Event<Scene, Scene> activeSceneChanged;
    Event<Scene, LoadSceneMode> sceneLoaded;
    Event<Scene> sceneUnloaded;
    Event<bool> focusChanged;
    Event<bool> pauseChanged;

    struct Clock {
        double time = 0, unscaledTime = 0, deltaTime = 0, unscaledDeltaTime = 0;
        double fixedTime = 0, fixedDeltaTime = 0.02, timeScale = 1, maximumDeltaTime = 1.0 / 3.0;
        double realtime = 0;
        // DSP instants of the frame and of the fixed step running (see Time::dspTime).
        double frameDsp = 0, stepDsp = 0, dspOffset = 0;
        double frameInstant = 0;  // the instant the frame's time stands for
        double stall = 0;         // headless: the length of the next frame, when above 0
        long long frameCount = 0;
        bool inFixedStep = false;
    } clock;

    struct AppState {
        std::string dataPath;
        SystemLanguage language = SystemLanguage::English;
        bool quit = false;
        int sleepTimeout = SleepTimeout::SystemSetting;
        bool focused = true;
        bool paused = false;
        DateTime wallStart;  // headless wall clock at frame 0
    } app;

private:
    void RunPendingStarts();
    void RunScenes();
    void ResumeRoutines();
    void FlushDestroyed();
    void ActivateLoadedScene(SceneData& scene, LoadSceneMode mode);
    Scene LoadFile(const std::string& name, const std::string& path, int buildIndex,
                   LoadSceneMode mode);
    void ShutdownScenes();

    EngineOptions _options;
    ProjectSettings _settings;
    std::unique_ptr<AssetDatabase> _assets;
    std::vector<BuildScene> _buildList;
    std::vector<std::unique_ptr<SceneData>> _scenes;
    int _activeScene = 0;
    int _nextSceneHandle = 1;

    std::vector<Behaviour*> _behaviours;  // creation order; null where one was removed
    bool _behavioursDirty = false;
    std::vector<Ref<Behaviour>> _pendingStart;
    std::vector<Ref<Object>> _destroyQueue;

    struct RunningRoutine {
        Ref<Behaviour> owner;
        Routine routine;
        std::shared_ptr<detail::RoutineTask> task;
    };
    std::vector<RunningRoutine> _routines;
    std::vector<RunningRoutine> _startedDuringResume;
    bool _resumingRoutines = false;

    struct PendingSceneOp {
        bool load;
        int buildIndex;
        int handle;
        LoadSceneMode mode;
        AsyncOperationPtr op;
        std::string path;  // a load by path when set
    };
    std::vector<PendingSceneOp> _sceneOps;

    std::vector<std::unique_ptr<EngineSystem>> _systems;
    std::vector<std::string> _claimedOptions;
    std::string _outputError;
    bool _shutDown = false;
};

}  // namespace engine
