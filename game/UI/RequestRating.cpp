#include "UI/RequestRating.h"

#include "SceneManagement/SceneEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

RONDO_REGISTER(RequestRating);

namespace {
void TraceRating(const char* event, int level) {
    if (!engine::Trace::enabled()) return;
    engine::TraceRecord r;
    r["kind"] = "rating";
    r["event"] = event;
    r["level"] = level;
    engine::Trace::Write(r);
}
}  // namespace

void RequestRating::Reflect(engine::TypeBuilder& t) {
    t.Field("requestLevel", &RequestRating::requestLevel)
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
    // As soon as the scene events exist, so that the first level of the run is heard too (the
    // scene events announce it before the first frame). The subscription goes with this
    // object, so the scene events never call a destroyed one.
    if (_levelChanged.active()) return;
    if (SceneEvents* events = SceneEvents::Instance())
        _levelChanged = events->levelChanged.Subscribe([this](int level) {
            _level = level;
            if (level == requestLevel) Request();
        });
}

void RequestRating::Request() {
    PlatformSettings& settings = GetSettings();
    settings.Load();  // another run may have asked since this one started
    if (settings.RequestedReview()) return;
    settings.SetRequestedReview(true);
    ++_asked;
    if (engine::GameObject* p = prompt.get()) p->SetActive(true);
    TraceRating("asked", _level);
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
