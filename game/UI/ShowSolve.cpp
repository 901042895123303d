/*
 * Replays a shared level's solve by loading its scene again and handing the decoded presses to the
 * input system as a script. The request crosses the reload in a static flag: Show sets it, and the
 * next Start takes it over into `_playPending`. From then on Update tries Play each frame until
 * SolveClock can give the level's references.
 */
#include "UI/ShowSolve.h"

#include "Editor/ShareCode.h"
#include "Editor/SharedLevel.h"
#include "Game/Timing/DspClockSource.h"
#include "SceneManagement/SceneLoader.h"
#include "UI/SolveClock.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"

RONDO_REGISTER(ShowSolve);

void ShowSolve::Reflect(engine::TypeBuilder& t) {
    t.Field("code", &ShowSolve::code)
        .Field("scenePath", &ShowSolve::scenePath)
        .Field("localization", &ShowSolve::localization)
        .Field("buttonSprite", &ShowSolve::buttonSprite);
    t.Operation("Show", &ShowSolve::Show);
}

namespace {
// Set by Show for the level's next start: the solve plays once its rhythm is known.
bool& Requested() {
    static bool requested = false;
    return requested;
}
}  // namespace

void ShowSolve::Start() {
    EditorButtons::Style style;
    style.localization = localization;
    style.sprite = buttonSprite;
    style.fontSize = 28;
    _button = EditorButtons::Add(gameObject(), "Show Solve", "Editor.ShowSolve", style);
    _click = _button.button->onClick.AddListener([this] { Show(); });
    // Taken once on arrival: Play may succeed only frames later, yet the grid reference must be
    // the bar the level arrived in. With origin 1, bars of 2 s and arrival at 6.5, that is 5.
    _arrivedDsp = DspClockSource::Now();
    _playPending = Requested();
    // Cleared as it is taken, so a later start without a new click does not play the solve again.
    Requested() = false;
    Update();
}

void ShowSolve::OnDestroy() {
    _click.Unsubscribe();
}

void ShowSolve::Update() {
    if (_button.object) EditorButtons::PlaceTopLeft(*_button.object, 240);
    if (_playPending) Play();
}

void ShowSolve::Show() {
    SceneLoader* loader = SceneLoader::Instance();
    if (!loader || loader->IsLoading() || scenePath.empty()) return;
    // Set only after the checks above, so a refused click leaves no request behind for some later
    // start.
    Requested() = true;
    loader->LoadScenePath(scenePath);
}

void ShowSolve::Play() {
    double here = 0, atStart = 0;
    // Until the rhythm has started `_playPending` stays true and Update tries again. Past this
    // point it is cleared before decoding, so a bad code warns once and not every frame.
    if (!SolveClock::References(_arrivedDsp, here, atStart)) return;
    _playPending = false;
    LevelForm form;
    std::string error;
    engine::InputSystem* input = engine::InputSystem::Current();
    if (!input || !ShareCode::Decode(code, form, error) || form.solve.empty()) {
        engine::Debug::LogWarning("Show solve: " + (error.empty() ? "no solve" : error));
        return;
    }
    const std::string script = SharedLevel::ScriptOf(form.solve, [here, atStart](int time) {
        return SolveClock::ToScriptTime(time, here, atStart);
    });
    input->LoadScriptText(script, "the author's solve");
    if (!engine::Trace::enabled()) return;
    engine::TraceRecord r;
    r["kind"] = "editor";
    r["event"] = "showSolve";
    r["presses"] = static_cast<int64_t>(form.solve.size());
    r["reference"] = here;
    r["startReference"] = atStart;
    engine::Trace::Write(r);
}
