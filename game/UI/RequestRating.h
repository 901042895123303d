#pragma once
// Asks the player once for a rating of the game, between levels only: on entering intermission
// `requestIntermission` (the one after the first chapter), or after entering level
// `requestLevel` (every entry of exactly that level counts), unless PlatformSettings.dat says it
// was asked before. A request made while a level runs waits for the next scene that is not a
// level, so the question never covers a level being played. The `prompt` shows ("Enjoying
// Rondo?" Rate it / Not now) and the request is stored with its UTC time stamp as it shows, so
// that it never shows again, whatever the answer; a level arriving while it shows takes it away.
//
// Trace: {"kind": "rating", "event": "asked" | "rate" | "later" | "dismissed", "level": N,
// "scene": S}: N the level last entered, S the scene shown.
//
//   {"type": "RequestRating", "requestLevel": -1, "requestIntermission": 1, "prompt": {"ref": 40}}

#include <memory>
#include <string>

#include "Persistence/PlatformSettings.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class RequestRating : public engine::Behaviour {
    RONDO_OBJECT(RequestRating, engine::Behaviour)
public:
    int requestLevel = 50;
    int requestIntermission = -1;  // none
    engine::Ref<engine::GameObject> prompt;

    PlatformSettings& GetSettings();
    // The point at which a rating is asked for: shows the prompt now unless it was asked before
    // or a level runs; then at the next scene that is not a level.
    void Request();
    // The prompt's answers: both hide it; the request stays stored.
    void Rate();
    void Later();
    // How many times the prompt was shown in this run.
    int timesAsked() const { return _asked; }
    // A request waits for the level to end.
    bool Pending() const { return _pending; }

    void Awake() override;
    void Start() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    void Subscribe();
    void SceneChanged();
    void Show();
    void Hide(const char* answer);
    bool Showing() const;
    std::unique_ptr<PlatformSettings> _settings;
    engine::Subscription _typeChanged, _levelChanged, _sceneChanged;
    int _asked = 0;
    int _level = 0;
    bool _inLevel = false;
    bool _pending = false;
};
