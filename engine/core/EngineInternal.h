#pragma once
// The engine side of Engine, for the engine's own sources: the loaded scenes, the behaviours in
// creation order, routines, deferred destruction, scene operations, the clocks and the state
// that belongs to one run (random source, instance ids, the trace file, the log handler). The
// engine modules' targets define RONDO_ENGINE_INTERNAL; the game, the app and the tests do not,
// and reach all of it through the facades (Time, SceneManager, Application, Random, Trace,
// Debug).

#ifndef RONDO_ENGINE_INTERNAL
#error "EngineInternal.h is the engine's own header: use Engine.h and the static facades"
#endif

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ContentPackages.h"
#include "engine/core/Engine.h"

namespace engine {

class ILogHandler;

class Engine::Core {
public:
    explicit Core(Engine& engine);

    // The running engine's side; asserts that one runs (check Engine::HasCurrent()).
    static Core& Current();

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
    // The content package that a queued scene load waits for, while one does.
    const std::optional<ContentPackages::Wait>& contentWait() const { return _contentWait; }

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

    // ---- state of this run, which used to be the process's -------------------------------
    // Random: xorshift128 state, seeded from the options when the engine starts.
    uint32_t rng[4] = {123456789u, 362436069u, 521288629u, 88675123u};
    // Objects made while this engine runs number from 1, whatever ran before.
    int nextInstanceId = 1;
    // The trace file (--trace): whole lines not yet written, and the first error.
    struct TraceFile {
        int fd = -1;
        std::string path, buffer, error;
    } trace;
    // The replaceable log handler; null: the engine's own. Starts as the one set before the
    // engine was made, and one set during the run ends with it.
    ILogHandler* logHandler = nullptr;

private:
    friend class Engine;

    void Frame(double realDelta);
    void RunPendingStarts();
    void RunScenes();
    void ResumeRoutines();
    void FlushDestroyed();
    void ActivateLoadedScene(SceneData& scene, LoadSceneMode mode);
    Scene LoadFile(const std::string& name, const std::string& path, int buildIndex,
                   LoadSceneMode mode);
    void ShutdownScenes();
    void SetFocus(bool focused);
    void SetPause(bool paused);
    void ReportOutputError(const std::string& message) { _engine.ReportOutputError(message); }

    Engine& _engine;
    // The engine's own members the frame works with, under their own names.
    EngineOptions& _options;
    ProjectSettings& _settings;
    std::unique_ptr<AssetDatabase>& _assets;
    std::vector<std::unique_ptr<EngineSystem>>& _systems;
    std::string& _outputError;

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
    std::optional<ContentPackages::Wait> _contentWait;
    bool WaitsForContent(PendingSceneOp& op);
    void TraceContentWait(const ContentPackages::Wait& wait, const char* state);
};

using EngineCore = Engine::Core;

}  // namespace engine
