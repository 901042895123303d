#include "UI/LevelHint.h"

#include <algorithm>

#include "Game/Balls/Emitter.h"
#include "Game/Pieces/RotatableBlock.h"
#include "Game/View/SceneCamera.h"
#include "Platform/LanguageChoice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"

RONDO_REGISTER(LevelHint);

namespace {
constexpr int STEPS = 2;  // switch an emitter on, turn a block or move a piece
// A mover counts as moved once it stands this far from where it started (a slide or a drop
// goes a whole cell; a drag that ends back home goes nowhere).
constexpr float MOVED = 0.25f;
}  // namespace

void LevelHint::Reflect(engine::TypeBuilder& t) {
    t.Field("steps", &LevelHint::steps)
        .Field("localization", &LevelHint::localization)
        .Field("emitters", &LevelHint::emitters)
        .Field("blocks", &LevelHint::blocks)
        .Field("movers", &LevelHint::movers);
}

void LevelHint::Start() {
    _text = engine::Ref<engine::TextMesh>(GetComponent<engine::TextMesh>());
    if (!_text) engine::Debug::LogWarning("LevelHint: no TextMesh on its object to write", this);
    // Localized at start, when the meta scene's services are up (also when the level is opened
    // on its own beside it), and again in the player's next language.
    if (engine::TextMesh* text = _text.get()) {
        _authoredFont = text->font;
        _authoredSize = text->characterSize;
    }
    _baseSize = _authoredSize;
    ApplyFont();
    _languageChanged = Platform::LanguageChoice::changed().Subscribe([this] {
        ApplyFont();
        Show();
    });
    _frameRevision = -1;
    FollowFrame();
    _startFaces.clear();
    for (const auto& block : blocks)
        _startFaces.push_back(block ? block->FaceDirections() : Direction{});
    _startPlaces.clear();
    for (const auto& mover : movers)
        _startPlaces.push_back(mover ? engine::Vector2(mover->transform().position())
                                     : engine::Vector2{});
    _step = 0;
    while (_step < STEPS && Done(_step)) ++_step;
    Show();
}

void LevelHint::LateUpdate() {
    FollowFrame();
}

void LevelHint::FollowFrame() {
    // Where the level's frame has room for it (above the board on an upright screen, beside it
    // on a wide one), never smaller than MIN_TEXT_POINTS.
    SceneCamera* view = SceneCamera::Of(gameObject().scene());
    if (!view || !view->Framed() || view->FrameRevision() == _frameRevision) return;
    _frameRevision = view->FrameRevision();
    const LevelFrame& f = view->Frame();
    engine::Vector3 p = transform().position();
    transform().SetPosition({f.hint.x, f.hint.y, p.z});
    if (engine::TextMesh* text = _text.get())
        text->characterSize = std::max(
            _baseSize, MIN_TEXT_POINTS * engine::Screen::pixelsPerPoint() / f.pixelsPerUnit);
}

void LevelHint::Update() {
    // A block turned early is noticed once an emitter is on: the loop then passes both steps, and
    // the hint goes without showing the second.
    if (_step >= STEPS || !Done(_step)) return;
    while (_step < STEPS && Done(_step)) ++_step;
    Show();
}

void LevelHint::ApplyFont() {
    engine::TextMesh* text = _text.get();
    if (!text || !localization) return;
    const Platform::Localization::FontOverride o = localization->GetFontOverride();
    text->font = o.font.empty() ? _authoredFont : o.font;
    text->characterSize = _authoredSize * o.scaleFactor;
    // The frame's smallest size is measured again from this one.
    _baseSize = text->characterSize;
    _frameRevision = -1;
}

bool LevelHint::Done(int step) const {
    if (step == 0) {
        for (const auto& emitter : emitters)
            if (emitter && emitter->Emitting()) return true;
        return emitters.empty();
    }
    for (size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i] && blocks[i]->FaceDirections() != _startFaces[i]) return true;
    for (size_t i = 0; i < movers.size(); ++i) {
        if (!movers[i]) continue;
        engine::Vector2 moved =
            engine::Vector2(movers[i]->transform().position()) - _startPlaces[i];
        if (moved.SqrMagnitude() > MOVED * MOVED) return true;
    }
    return blocks.empty() && movers.empty();
}

void LevelHint::Show() {
    engine::TextMesh* text = _text.get();
    if (text == nullptr) return;
    // With fewer texts than steps the text is hidden, but the step still waits for its action.
    bool shown = _step < STEPS && static_cast<size_t>(_step) < steps.size();
    if (!shown)
        text->text.clear();
    else if (localization)
        text->text = localization->Localize(steps[static_cast<size_t>(_step)]);
    else
        text->text.assign(steps[static_cast<size_t>(_step)]);
    text->SetEnabled(shown);
}
