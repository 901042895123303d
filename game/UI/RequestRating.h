#pragma once
// Asks the player once for a rating of the game: on entering level `requestLevel` (every entry
// of exactly that level), unless PlatformSettings.dat says it was asked before, the `prompt`
// shows ("Enjoying Rondo?" Rate it / Not now) and the request is stored with its UTC time
// stamp, so that it never shows again, whatever the answer.
//
// Trace: {"kind": "rating", "event": "asked" | "rate" | "later", "level": N}.
//
//   {"type": "RequestRating", "requestLevel": 3, "prompt": {"ref": 40}}

#include <memory>

#include "Persistence/PlatformSettings.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class RequestRating : public engine::Behaviour {
    RONDO_OBJECT(RequestRating, engine::Behaviour)
public:
    int requestLevel = 50;
    engine::Ref<engine::GameObject> prompt;

    PlatformSettings& GetSettings();
    // The point at which a rating is asked for: shows the prompt unless it was asked before.
    void Request();
    // The prompt's answers: both hide it; the request stays stored.
    void Rate();
    void Later();
    // How many times the prompt was shown in this run.
    int timesAsked() const { return _asked; }

    void Awake() override;
    void Start() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    void Subscribe();
    void Hide(const char* answer);
    std::unique_ptr<PlatformSettings> _settings;
    engine::Subscription _levelChanged;
    int _asked = 0;
    int _level = 0;
};
