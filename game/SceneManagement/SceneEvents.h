#pragma once
// Watches which content scene is active and tells the game when the scene, the level and the
// kind of scene (level or not) change; owns the pause switch. One lives in the meta scene for
// the whole run.
//
// On each activation of a content scene, in this order: typeChanged(isLevel) when the kind
// changed (and on the first one), levelChanged(number) for every level (a reload of the same
// level too), then sceneChanged. A scene under "Assets/Scenes/Experiments/" or outside the
// build list counts as level 999, except the level editor's, which is no level.
//
//   {"type": "SceneEvents", "onLevelChanged": [...], "onTypeChanged": [{"target": {"ref": 4},
//    "operation": "SetActive"}]}   // a call without "arg" receives isLevel

#include "Framework/SingletonBehavior.h"
#include "engine/core/ContentEvent.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"

class SceneEvents;
// Instance(): the last SceneEvents that woke up; null once it is destroyed.
using SceneEventsBase = SingletonBehavior<SceneEvents, SingletonRole::LatestCreated>;

class SceneEvents : public SceneEventsBase {
    RONDO_OBJECT(SceneEvents, SceneEventsBase)
public:
    static constexpr const char* EXPERIMENTS_PATH = "Assets/Scenes/Experiments/";
    static constexpr int UNLISTED_LEVEL = 999;
    static constexpr const char* EDITOR_PATH = "scenes/Editor.scene.json";

    engine::ContentEvent onLevelChanged;
    engine::ContentEvent onTypeChanged;

    engine::Event<> sceneChanged;
    engine::Event<int> levelChanged;  // the new level number
    engine::Event<bool> typeChanged;  // isLevel

    // true: all audio output pauses and game time stops (time scale 0); false resumes both.
    // Unscaled time goes on either way.
    void SetPause(bool pause);

    // The engine's active-scene notification; also called once at start with the active scene.
    void ActiveSceneChanged(engine::Scene previous, engine::Scene next);

    int LastLevelNumber() const { return _lastLevelNumber; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    bool firstSceneChange = true;
    int _lastLevelNumber = -1;
    engine::Subscription _activeSceneSubscription;
    engine::Subscription _levelForwarder;
    engine::Subscription _typeForwarder;
};
