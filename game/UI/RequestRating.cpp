#include "UI/RequestRating.h"

#include "SceneManagement/SceneEvents.h"
#include "SceneManagement/SceneExtensions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"

RONDO_REGISTER(RequestRating);

namespace {
void TraceRating(const char* event, int level) {
    if (!engine::Trace::enabled()) return;
    engine::TraceRecord r;
    r["kind"] = "rating";
    r["event"] = event;
    r["level"] = level;
    r["scene"] = engine::SceneManager::GetActiveScene().name();
    engine::Trace::Write(r);
}
}  // namespace

void RequestRating::Reflect(engine::TypeBuilder& t) {
    t.Field("requestLevel", &RequestRating::requestLevel)
        .Field("requestIntermission", &RequestRating::requestIntermission)
        .Field("prompt", &RequestRating::prompt)
        .Operation("Request", &RequestRating::Request)
        .Operation("Rate", &RequestRating::Rate)
        .Operation("Later", &RequestRating::Later);
}

PlatformSettings& RequestRating::GetSettings() {
    if (!_settings) _settings = std::make_unique<PlatformSettings>();
    return *_settings;
}

void RequestRating::Awake() {
    Subscribe();
}

void RequestRating::Start() {
    Subscribe();
}

void RequestRating::Subscribe() {
    // As soon as the scene events exist, so that the first scene of the run is heard too (the
    // scene events announce it before the first frame). The subscriptions go with this
    // object, so the scene events never call a destroyed one.
    if (_levelChanged.active()) return;
    SceneEvents* events = SceneEvents::Instance();
    if (!events) return;
    // Of one activation the kind comes first, then the level, then the scene itself.
    _typeChanged = events->typeChanged.Subscribe([this](bool level) { _inLevel = level; });
    _levelChanged = events->levelChanged.Subscribe([this](int level) {
        _level = level;
        if (level == requestLevel) Request();
    });
    _sceneChanged = events->sceneChanged.Subscribe([this] { SceneChanged(); });
}

void RequestRating::SceneChanged() {
    if (_inLevel) {
        if (Showing()) Hide("dismissed");
        return;
    }
    const int intermission =
        SceneExtensions::GetIntermissionNumber(engine::SceneManager::GetActiveScene());
    if (_pending || (requestIntermission >= 0 && intermission == requestIntermission)) Request();
}

void RequestRating::Request() {
    if (_inLevel) {
        _pending = true;
        return;
    }
    _pending = false;
    Show();
}

void RequestRating::Show() {
    PlatformSettings& settings = GetSettings();
    settings.Load();  // another run may have asked since this one started
    if (settings.RequestedReview() || Showing()) return;
    settings.SetRequestedReview(true);
    ++_asked;
    if (engine::GameObject* p = prompt.get()) p->SetActive(true);
    TraceRating("asked", _level);
}

bool RequestRating::Showing() const {
    const engine::GameObject* p = prompt.get();
    return p && p->activeSelf();
}

void RequestRating::Rate() {
    // There is no store page to open on this platform; the answer is only noted.
    engine::Debug::Log("RequestRating: the player chose to rate the game");
    Hide("rate");
}

void RequestRating::Later() {
    Hide("later");
}

void RequestRating::Hide(const char* answer) {
    if (engine::GameObject* p = prompt.get()) p->SetActive(false);
    TraceRating(answer, _level);
}
