/*
 * Turns the totem's solved event into chimes booked ahead and a flash and card drawn frame by
 * frame. The shared state is `_showAt`: Celebrate sets it, Update compares the drawn clock with
 * it, and Hide puts it back to -1, which ends a showing or cancels one still to come. Awake
 * records the authored alphas before the first Draw, since each fade is computed from them and not
 * from the alpha of the last frame.
 */
#include "UI/LevelSolved.h"

#include <algorithm>
#include <cmath>

#include "Game/Audio/Sound.h"
#include "Game/Audio/SoundPlayer.h"
#include "Game/Balls/EmitterManager.h"
#include "Game/Progress/Totem.h"
#include "Game/Timing/DspClockSource.h"
#include "SceneManagement/SceneEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/render/Screen.h"

RONDO_REGISTER(LevelSolved);

namespace {
constexpr float POP_TIME = 0.2f;    // seconds the card takes to settle to its size
constexpr float FADE_IN = 0.15f;    // seconds of the card's fade in
constexpr float FADE_OUT = 0.4f;    // seconds of the card's fade out, at its end
constexpr float POP_SCALE = 1.25f;  // the card's size when it appears

// Returns before the record is built, so that nothing is spent on it while tracing is off.
void TraceMoment(const char* event, double drawn) {
    if (!engine::Trace::enabled()) return;
    engine::Trace::Write({{"kind", "solvedMoment"}, {"event", event}, {"drawn", drawn}});
}
}  // namespace

// These names are the keys of the component's JSON in the prefab, so renaming one here means
// renaming it there too.
void LevelSolved::Reflect(engine::TypeBuilder& t) {
    t.Field("card", &LevelSolved::card)
        .Field("light", &LevelSolved::light)
        .Field("chimes", &LevelSolved::chimes)
        .Field("chimeStep", &LevelSolved::chimeStep)
        .Field("lightAlpha", &LevelSolved::lightAlpha)
        .Field("lightDuration", &LevelSolved::lightDuration)
        .Field("cardDuration", &LevelSolved::cardDuration)
        .Field("margin", &LevelSolved::margin);
}

// With origin 0 and beats of 0.5 s, a level solved at 10.02 when now is 10.0 gives `from` = 10.1,
// or 20.2 beats, rounded up to beat 21: the chime sounds at 10.5.
double LevelSolved::ChimeClock(double solvedClock, double now, double beatDuration, double origin) {
    const double from = std::max(solvedClock, now + LOOKAHEAD);
    // Without a usable beat there is no grid to round to, and the division would give no valid
    // instant, so the chime goes at the earliest time allowed.
    if (!(beatDuration > 0) || !std::isfinite(beatDuration) || !std::isfinite(from)) return from;
    // The first beat at or after `from`: a catch's instant may itself be on a beat.
    return origin + std::ceil((from - origin) / beatDuration - 1e-9) * beatDuration;
}

// The card's graphics are collected with their alphas, inactive children included, so that parts
// of different opacity keep their proportions as the card fades. Hide comes last and leaves both
// objects inactive until a celebration.
void LevelSolved::Awake() {
    if (engine::RectTransform* c = card.get()) {
        std::vector<engine::Graphic*> graphics;
        c->gameObject().GetComponentsInChildren(graphics, true);
        for (engine::Graphic* g : graphics) _cardGraphics.push_back({g, g->color.a});
    }
    if (engine::Graphic* l = light.get()) _lightBase = l->color.a;
    Hide();
}

void LevelSolved::OnEnable() {
    Subscribe();
}

// The handlers capture `this`, so both subscriptions are dropped here; OnEnable makes them again.
void LevelSolved::OnDisable() {
    _solved.Unsubscribe();
    _sceneChanged.Unsubscribe();
    Hide();
}

// Can be called any number of times: a subscription that is still active is left alone, so the
// per-frame call from Update never adds a second handler.
void LevelSolved::Subscribe() {
    if (!_solved.active())
        if (Totem* totem = Totem::Instance())
            _solved = totem->solved.Subscribe([this](double clock) { Celebrate(clock); });
    if (!_sceneChanged.active())
        if (SceneEvents* events = SceneEvents::Instance())
            _sceneChanged = events->sceneChanged.Subscribe([this] { Hide(); });
}

void LevelSolved::Celebrate(double solvedClock) {
    const double now = DspClockSource::Now();
    // The beat and origin used when there is no emitter manager or it has no config: two beats a
    // second, counted from clock zero.
    double beat = 0.5, origin = 0;
    if (const EmitterManager* emitters = EmitterManager::Instance(); emitters && emitters->config) {
        beat = emitters->config->metronome.BeatDuration();
        origin = emitters->config->metronome.Origin();
    }
    _showAt = ChimeClock(solvedClock, now, beat, origin);
    // Where the totem stands, so that the chimes are heard from the middle of the level.
    if (const Totem* totem = Totem::Instance())
        transform().SetPosition(totem->transform().position());
    engine::TraceValue notes = engine::TraceValue::array();
    for (size_t i = 0; i < chimes.size(); ++i) {
        SoundPlayer* chime = chimes[i].get();
        if (!chime) continue;
        // The index counts empty slots too, so a missing chime leaves a gap and the others keep
        // their time. With `_showAt` 10.5, a step of 0.5 and a beat of 0.5 s, the chimes fall at
        // 10.5, 10.75 and 11.0.
        const double at = _showAt + static_cast<double>(i) * chimeStep * beat;
        chime->Play(at);
        if (const ::Sound* sound = chime->Sound(); sound && engine::Trace::enabled())
            notes.push_back({at, sound->path()});
    }
    if (engine::Trace::enabled())
        engine::Trace::Write({{"kind", "solvedMoment"},
                              {"event", "scheduled"},
                              {"chime", _showAt},
                              {"beat", beat},
                              {"solved", solvedClock},
                              {"notes", notes}});
}

void LevelSolved::Update() {
    Subscribe();  // the totem may wake after this
    if (_showAt < 0) return;
    const double drawn = DspClockSource::VisualNow();
    // The chimes are already booked by now; the picture waits for the drawn clock to reach the
    // same instant.
    if (drawn < _showAt) return;
    const auto since = static_cast<float>(drawn - _showAt);
    // The longer of the two durations decides the end. This is tested before showing, so a stall
    // that skips the whole celebration goes straight to hidden without the card appearing for a
    // frame.
    if (since >= std::max(cardDuration, lightDuration)) {
        Hide();
        TraceMoment("hidden", drawn);
        return;
    }
    // Runs once per celebration: the card is placed here and not again, so it stays put if the
    // screen changes shape meanwhile. Draw follows in the same frame and sets alpha and scale.
    if (!_showing) {
        _showing = true;
        PlaceCard();
        if (engine::RectTransform* c = card.get()) c->gameObject().SetActive(true);
        if (engine::Graphic* l = light.get()) l->gameObject().SetActive(true);
        TraceMoment("shown", drawn);
    }
    Draw(since);
}

void LevelSolved::Draw(double since) {
    const auto t = static_cast<float>(since);
    if (engine::Graphic* l = light.get()) {
        // Squaring makes the flash drop fast and then trail off: halfway through, `left` is 0.5
        // and the light has a quarter of its starting strength.
        const float left = std::max(0.0f, 1 - t / lightDuration);
        l->color.a = _lightBase * lightAlpha * left * left;
    }
    engine::RectTransform* c = card.get();
    if (!c) return;
    const float in = std::clamp(t / FADE_IN, 0.0f, 1.0f);
    const float out = std::clamp((cardDuration - t) / FADE_OUT, 0.0f, 1.0f);
    // The smaller of the two ramps wins, so a card too short for both fades peaks below full
    // opacity instead of jumping. With 2.8 s in all, `out` is 0.5 at 2.6 s.
    for (const Faded& f : _cardGraphics)
        if (engine::Graphic* g = f.graphic.get()) g->color.a = f.alpha * std::min(in, out);
    const float settle = std::clamp(t / POP_TIME, 0.0f, 1.0f);
    // Eases out from POP_SCALE to 1, quickest at the start: at 0.1 s `settle` is 0.5 and the scale
    // 1.0625.
    const float scale = POP_SCALE + (1 - POP_SCALE) * (1 - (1 - settle) * (1 - settle));
    c->transform().SetLocalScale({scale, scale, 1});
}

// Where the board is not: beside it on a landscape screen, above it on an upright one.
void LevelSolved::PlaceCard() {
    engine::RectTransform* c = card.get();
    if (!c) return;
    const bool landscape = engine::Screen::width() >= engine::Screen::height();
    // Both anchors are set to one point below, so `sizeDelta` is the card's full size. A 200 by
    // 100 card with a margin of 24 has its centre at (124, -74) from the top left corner; y is
    // negative because it runs down from the top edge. A square screen counts as landscape.
    const engine::Vector2 half = c->sizeDelta * 0.5f;
    // Centred on its pivot, so that it pops up from its middle.
    c->pivot = {0.5f, 0.5f};
    c->anchorMin = c->anchorMax = landscape ? engine::Vector2{0, 1} : engine::Vector2{0.5f, 1};
    c->anchoredPosition = {landscape ? margin + half.x : 0, -margin - half.y};
}

// May be called when nothing is showing. The faded alphas are left as they are, as the next Draw
// computes them afresh from the recorded ones.
void LevelSolved::Hide() {
    _showAt = -1;
    _showing = false;
    if (engine::RectTransform* c = card.get()) c->gameObject().SetActive(false);
    if (engine::Graphic* l = light.get()) l->gameObject().SetActive(false);
}
