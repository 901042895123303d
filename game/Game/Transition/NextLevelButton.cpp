/*
 * Turns a press into one request for the next scene and keeps the control's look and place
 * current. Start listens for a new level and for the solved totem; ShowSolved marks the moment
 * from which Update works out the glow, while LateUpdate moves the control when the camera's frame
 * changes. A press goes to the SceneTransition, or to the SceneLoader when there is none.
 */
#include "Game/Transition/NextLevelButton.h"

#include <cmath>

#include "Game/Progress/Totem.h"
#include "Game/Transition/SceneTransition.h"
#include "Game/View/SceneCamera.h"
#include "SceneManagement/SceneEvents.h"
#include "SceneManagement/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

RONDO_REGISTER(NextLevelButton);

void NextLevelButton::Reflect(engine::TypeBuilder& t) {
    t.Field("transition", &NextLevelButton::transition)
        .Field("solvedColor", &NextLevelButton::solvedColor)
        .Field("pulse", &NextLevelButton::pulse)
        .Field("pulsePeriod", &NextLevelButton::pulsePeriod);
}

void NextLevelButton::Start() {
    if (SceneEvents* events = SceneEvents::Instance())
        _levelChanged = events->levelChanged.Subscribe([this](int) { SetEnabled(true); });
    _picture = GetComponent<engine::SpriteRenderer>();
    if (Totem* totem = Totem::Instance()) {
        _totemSolved = totem->solved.Subscribe([this](double) { ShowSolved(); });
        // A totem solved before the subscription is picked up here; ShowSolved ignores a second
        // report.
        if (totem->Solved()) ShowSolved();
    }
}

void NextLevelButton::ShowSolved() {
    // Keeps the first _solvedAt, so a repeated report does not restart the glow.
    if (_solved) return;
    _solved = true;
    _solvedAt = engine::Time::unscaledTime();
    if (engine::SpriteRenderer* picture = _picture.get()) picture->color = solvedColor;
    if (engine::Trace::enabled())
        engine::Trace::Write(
            {{"kind", "next"}, {"event", "solved"}, {"control", gameObject().name()}});
}

void NextLevelButton::Update() {
    engine::SpriteRenderer* picture = _picture.get();
    // Written as a negation so that NaN, like a zero or negative period, stops before the
    // division; the picture then keeps plain solvedColor.
    if (!_solved || !picture || !(pulsePeriod > 0)) return;
    const double phase = (engine::Time::unscaledTime() - _solvedAt) / pulsePeriod;
    // From its own colour towards white and back: a breath per period.
    const auto glow =
        static_cast<float>(0.5 - 0.5 * std::cos(2 * 3.14159265358979 * phase)) * pulse;
    // Each frame starts again from solvedColor, so the glow does not build up. With the default
    // values, 0.6 s after solving the phase is 0.5 and glow is 0.45: green goes from 0.82 to 0.82
    // + 0.18 * 0.45 = 0.901.
    engine::Color c = solvedColor;
    c.r += (1 - c.r) * glow;
    c.g += (1 - c.g) * glow;
    c.b += (1 - c.b) * glow;
    picture->color = c;
}

void NextLevelButton::LateUpdate() {
    // Where the level's frame has room for it, at least a thumb's size.
    SceneCamera* view = SceneCamera::Of(gameObject().scene());
    if (!view || !view->Framed() || view->FrameRevision() == _frameRevision) return;
    _frameRevision = view->FrameRevision();
    const LevelFrame& f = view->Frame();
    engine::Vector3 p = transform().position();
    transform().SetPosition({f.next.x, f.next.y, p.z});
    transform().SetLocalScale({f.nextSize, f.nextSize, 1});
}

// Needs a SceneLoader; OnPointerDown checks for one before calling.
int NextLevelButton::TargetIndex() {
    SceneLoader* loader = SceneLoader::Instance();
    int next = loader->NextSceneIndex();
    // Past the last scene, or from a scene outside the build: back to the start.
    return next <= loader->MetaSceneIndex() ? loader->InitialSceneIndex() : next;
}

void NextLevelButton::FreezeTotem() {
    // The meta scene's totem holds still while the level leaves; the next scene change
    // enables it again.
    if (Totem* totem = Totem::Instance()) totem->SetEnabled(false);
}

void NextLevelButton::OnPointerDown(engine::PointerEventData&) {
    if (!isActiveAndEnabled()) return;
    SceneTransition* t = transition ? transition.get() : SceneTransition::Instance();
    if (t) {
        // Ignored while busy, before anything is disabled, so a later press still works.
        if (t->IsLoading() || t->movementState() != SceneTransition::State::None) return;
        SetEnabled(false);
        FreezeTotem();
        t->ToNext(false);
        return;
    }
    SceneLoader* loader = SceneLoader::Instance();
    if (!loader) {
        engine::Debug::LogError(
            "NextLevelButton: there is no SceneLoader (is the meta scene loaded?)", this);
        return;
    }
    if (loader->IsLoading()) return;
    SetEnabled(false);
    FreezeTotem();
    loader->LoadScene(TargetIndex(), true);
}
