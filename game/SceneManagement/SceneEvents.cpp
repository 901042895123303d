/*
 * Turns the engine's active-scene changes into the game's type, level and scene events, and
 * mirrors the first two into content-bound events. Awake links the forwarders, OnEnable subscribes
 * to the engine, and Start replays the scene already active through the same handler. The last
 * level number is kept between activations to tell whether the kind changed.
 */
#include "SceneManagement/SceneEvents.h"

#include "SceneManagement/SceneExtensions.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

RONDO_REGISTER(SceneEvents);

namespace {

void TraceEvent(const char* event, const engine::Scene& scene, const char* key,
                engine::TraceValue value) {
    if (!engine::Trace::enabled()) return;
    engine::TraceRecord r;
    r["kind"] = "sceneEvent";
    r["event"] = event;
    r["scene"] = scene.name();
    if (key) r[key] = std::move(value);
    engine::Trace::Write(r);
}

}  // namespace

void SceneEvents::Reflect(engine::TypeBuilder& t) {
    t.Field("onLevelChanged", &SceneEvents::onLevelChanged)
        .Field("onTypeChanged", &SceneEvents::onTypeChanged);
}

void SceneEvents::Awake() {
    Base::Awake();
    _levelForwarder = levelChanged.Subscribe([this](int) { onLevelChanged.Invoke(); });
    _typeForwarder = typeChanged.Subscribe([this](bool isLevel) {
        onTypeChanged.Invoke(engine::OperationArg(std::in_place_type<bool>, isLevel));
    });
}

void SceneEvents::OnEnable() {
    Base::OnEnable();
    _activeSceneSubscription = engine::SceneManager::activeSceneChanged().Subscribe(
        [this](engine::Scene previous, engine::Scene next) { ActiveSceneChanged(previous, next); });
}

void SceneEvents::OnDisable() {
    Base::OnDisable();
    _activeSceneSubscription.Unsubscribe();
}

void SceneEvents::Start() {
    engine::Scene active = engine::SceneManager::GetActiveScene();
    ActiveSceneChanged(active, active);
}

// Sets fixed values, so calls do not nest: one false undoes several trues and puts the time scale
// at 1, whatever it was before.
void SceneEvents::SetPause(bool pause) {
    engine::AudioListener::SetPause(pause);
    engine::Time::SetTimeScale(pause ? 0 : 1);
}

void SceneEvents::ActiveSceneChanged(engine::Scene, engine::Scene next) {
    // Returning here leaves firstSceneChange set, so the first content scene still announces its
    // type.
    if (engine::SceneManager::sceneCount() < 2) return;
    if (next == gameObject().scene()) return;

    int n = SceneExtensions::GetLevelNumber(next);
    // Only scenes without a level name get here: "Level7" stays 7 even outside the build list.
    // With 5 build scenes, index -1 or 5 gives the warning and 999.
    if (n < 0 && next.path() != EDITOR_PATH) {
        int buildCount = engine::SceneManager::sceneCountInBuildSettings();
        if (next.buildIndex() < 0 || next.buildIndex() >= buildCount) {
            engine::Debug::LogWarning(
                engine::Format("Scene '{0}' got activated, but is not in build list, having index "
                               "{1} of {2} scenes",
                               next.path(), next.buildIndex(), buildCount));
            n = UNLISTED_LEVEL;
        } else if (next.path().starts_with(EXPERIMENTS_PATH)) {
            n = UNLISTED_LEVEL;
        }
    }

    int old = _lastLevelNumber;
    // Stored before the events fire, so handlers calling LastLevelNumber() see the new number.
    _lastLevelNumber = n;
    bool isLevel = n >= 0;
    // Level1 to Level2 skips this; a first scene that is no level (-1 after -1) still sends false.
    if ((old >= 0) != isLevel || firstSceneChange) {
        TraceEvent("typeChanged", next, "isLevel", isLevel);
        typeChanged.Invoke(isLevel);
    }
    if (isLevel) {
        TraceEvent("levelChanged", next, "level", n);
        levelChanged.Invoke(n);
    }
    TraceEvent("sceneChanged", next, nullptr, nullptr);
    sceneChanged.Invoke();
    firstSceneChange = false;
}
