/*
 * Records the presses made while a made level is played and turns them into its solve. Update
 * feeds Record, which opens a Press when the pointer goes down and completes it when it comes up.
 * The totem's solved event calls Solved, which converts the list, has ShareCode check it and
 * stores it in the shared EditorSession. _done ends recording at the first solve, and the solve's
 * times rest on the clock value taken in Start.
 */
#include "UI/EditorTestPlay.h"

#include <algorithm>
#include <cmath>

#include "Editor/EditorSession.h"
#include "Editor/ShareCode.h"
#include "Game/Progress/Totem.h"
#include "Game/Timing/DspClockSource.h"
#include "UI/MadeLevelScenes.h"
#include "UI/Menu.h"
#include "UI/SolveClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/input/ControlRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

RONDO_REGISTER(EditorTestPlay);

void EditorTestPlay::Reflect(engine::TypeBuilder& t) {
    t.Field("localization", &EditorTestPlay::localization)
        .Field("buttonSprite", &EditorTestPlay::buttonSprite);
    t.Operation("Edit", &EditorTestPlay::Edit);
}

namespace {
// The pointer the player presses with: the first touch, else the mouse's left button.
void PointerState(bool& down, bool& up, engine::Vector2& screen) {
    if (engine::Input::touchCount() > 0) {
        const engine::Touch t = engine::Input::GetTouch(0);
        down = t.phase == engine::TouchPhase::Began;
        up = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
        screen = t.position;
        return;
    }
    down = engine::Input::GetMouseButtonDown(0);
    up = engine::Input::GetMouseButtonUp(0);
    const engine::Vector3 m = engine::Input::mousePosition();
    screen = {m.x, m.y};
}

engine::Vector2 World(engine::Vector2 screen) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return {};
    const engine::Vector3 w = camera->ScreenToWorldPoint(screen);
    return {w.x, w.y};
}

// World units to whole tenths, to the nearest: 1.26 becomes 13 and -0.74 becomes -7.
int Tenths(float v) {
    return static_cast<int>(std::lround(v * 10));
}
}  // namespace

void EditorTestPlay::Start() {
    EditorButtons::Style style;
    style.localization = localization;
    style.sprite = buttonSprite;
    style.fontSize = 30;
    _edit = EditorButtons::Add(gameObject(), "Edit", "Editor.Edit", style);
    _click = _edit.button->onClick.AddListener([this] { Edit(); });
    EditorButtons::PlaceTopLeft(*_edit.object, 180);
    _arrivedDsp = DspClockSource::Now();
    if (Totem* totem = Totem::Instance())
        _solved = totem->solved.Subscribe([this](double) { Solved(); });
    // Cleared so that a success in an earlier test does not stand for this one; Solved sets it
    // again.
    EditorSession::Current().solvedInTest = false;
}

void EditorTestPlay::OnDestroy() {
    _click.Unsubscribe();
    _solved.Unsubscribe();
}

void EditorTestPlay::Edit() {
    MadeLevelScenes::OpenEditor();
}

bool EditorTestPlay::OnControl(engine::Vector2 screen) const {
    // The pause menu's buttons and backdrop are no part of the solve.
    if (Menu* menu = Menu::Instance(); menu && menu->Active()) return true;
    engine::ControlRegistry* controls = engine::ControlRegistry::Current();
    if (!controls) return false;
    // "Edit" must match the name given to the button in Start, by which the registry finds it.
    for (const char* name : {"Edit", "Pause Button"}) {
        engine::Rect r;
        if (controls->Find(name, r) && r.Contains(screen)) return true;
    }
    return false;
}

void EditorTestPlay::Update() {
    if (_edit.object) EditorButtons::PlaceTopLeft(*_edit.object, 180);
    if (!_done) Record();
}

void EditorTestPlay::Record() {
    bool down = false, up = false;
    engine::Vector2 screen;
    PointerState(down, up, screen);
    const double now = DspClockSource::Now();
    // Down is handled before up, so that a press and release within one frame still make a whole
    // Press.
    if (down) {
        _down = true;
        _ignored = OnControl(screen);
        // Both ends start alike, so a press still held when the level is solved counts as a tap.
        if (!_ignored) _presses.push_back({now, now, World(screen), World(screen)});
    }
    if (up && _down) {
        _down = false;
        if (!_ignored && !_presses.empty()) {
            _presses.back().upDsp = now;
            _presses.back().to = World(screen);
        }
    }
}

void EditorTestPlay::Solved() {
    if (_done) return;
    _done = true;
    double here = 0, atStart = 0;
    if (!SolveClock::References(_arrivedDsp, here, atStart)) return;
    std::vector<SolveEvent> solve;
    for (const Press& p : _presses) {
        SolveEvent e;
        e.time = SolveClock::ToSolveTime(p.downDsp, here, atStart);
        e.x = Tenths(p.from.x);
        e.y = Tenths(p.from.y);
        const float moved = std::hypot(p.to.x - p.from.x, p.to.y - p.from.y);
        // Under a quarter of a world unit is a tap: 0.2 across and 0.1 up is about 0.22.
        e.drag = moved >= 0.25f;
        if (e.drag) {
            e.toX = Tenths(p.to.x);
            e.toY = Tenths(p.to.y);
            // In hundredths, so 0.5 on the clock gives 50; anything past 2.55 is held at 255.
            e.duration =
                std::clamp(static_cast<int>(std::lround((p.upDsp - p.downDsp) * 100)), 1, 255);
        }
        solve.push_back(e);
    }
    EditorSession& session = EditorSession::Current();
    // The solve is tried on a copy of the form, so a refused one leaves the level being edited as
    // it was.
    LevelForm solved = session.editing.form();
    solved.solve = solve;
    const std::string why = ShareCode::Check(solved);
    // Counted before the move below, after which `solve` can no longer be relied on to hold the
    // presses.
    const auto presses = static_cast<int64_t>(solve.size());
    if (why.empty()) {
        session.editing.SetSolve(std::move(solve));
        session.solvedInTest = true;
    } else {
        session.message = "solved, but the solve cannot be kept: " + why;
    }
    if (!engine::Trace::enabled()) return;
    engine::TraceRecord r;
    r["kind"] = "editor";
    r["event"] = "solved";
    r["presses"] = presses;
    r["kept"] = why.empty();
    r["reference"] = here;
    r["startReference"] = atStart;
    engine::Trace::Write(r);
}
