/*
 * Measures how far a player's taps lie from a scheduled click and puts the resulting audio offset
 * on trial. OnEnable lays a beat grid shared by the clicks, the light and the estimate; Update
 * schedules clicks and draws the light, while Tap fills the estimate until Finish evaluates it.
 * The state goes from Listening to Result to Done, and Again returns it to Listening. Try is the
 * one way into Result, for a measurement and a nudge alike, and Keep or Cancel ends the trial.
 * Changes only mark the status text as dirty; Update renders it.
 */
#include "UI/LatencyCalibration.h"

#include <algorithm>
#include <cmath>

#include "Game/Timing/DspClockSource.h"
#include "Persistence/Settings.h"
#include "Platform/LanguageChoice.h"
#include "SceneManagement/SceneLoader.h"
#include "UI/Menu.h"
#include "UI/PlayerOptions.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/VisualClock.h"
#include "engine/input/Input.h"

RONDO_REGISTER(LatencyCalibration);

namespace {
// Clicks are asked for this far ahead of their instant, whatever the frame rate.
constexpr double CLICK_LOOKAHEAD = 0.25;
constexpr double LIGHT_FADE = 0.15;  // seconds of the drawn clock
}  // namespace

void LatencyCalibration::Reflect(engine::TypeBuilder& t) {
    t.Field("click", &LatencyCalibration::click)
        .Field("beatLight", &LatencyCalibration::beatLight)
        .Field("status", &LatencyCalibration::status)
        .Field("choices", &LatencyCalibration::choices)
        .Field("closeObject", &LatencyCalibration::closeObject)
        .Field("mutedNotice", &LatencyCalibration::mutedNotice)
        .Field("leaveToTitle", &LatencyCalibration::leaveToTitle)
        .Field("bpm", &LatencyCalibration::bpm)
        .Field("tapsNeeded", &LatencyCalibration::tapsNeeded)
        .Field("localization", &LatencyCalibration::localization)
        .Operation("Keep", &LatencyCalibration::Keep)
        .Operation("Cancel", &LatencyCalibration::Cancel)
        .Operation("Again", &LatencyCalibration::Again)
        .Operation("NudgeEarlier", &LatencyCalibration::NudgeEarlier)
        .Operation("NudgeLater", &LatencyCalibration::NudgeLater)
        .Operation("Leave", &LatencyCalibration::Leave)
        .Operation("SoundOn", &LatencyCalibration::SoundOn);
}

// Each opening starts a new measurement on a new beat grid.
void LatencyCalibration::OnEnable() {
    // BeatDuration divides by bpm, so a zero, NaN or far-off value from the scene is replaced
    // before its first use here.
    if (!std::isfinite(bpm) || bpm < 40 || bpm > 240) bpm = 100;
    tapsNeeded = std::clamp(tapsNeeded, LatencyEstimate::MIN_TAPS,
                            static_cast<int>(LatencyEstimate::MAX_TAPS));
    // Update overwrites the light's alpha each frame, so the designed value is read on the first
    // opening only; later it could be a half-faded one.
    if (engine::Graphic* light = beatLight.get(); light && !_opened) _lightAlpha = light->color.a;
    _opened = true;
    _result = {};
    if (PlayerOptions* options = PlayerOptions::Instance())
        _startOffsetMs = options->AudioOffsetMs();
    // Beats lie on the DSP clock's own grid, the first a whole beat ahead.
    const double beat = BeatDuration();
    // The first click lies between one and two beats ahead. At 100 bpm a beat is 0.6 s: at 10.0 s
    // the floor is 16, and 18 beats give 10.8 s.
    _nextClick = (std::floor(DspClockSource::Now() / beat) + 2) * beat;
    // The estimate gets the same first beat as the clicks; with another one every tap would seem
    // shifted.
    _estimate = LatencyEstimate(beat, _nextClick);
    _clicks = 0;
    _state = State::Listening;
    ShowStatus();
    _languageChanged = Platform::LanguageChoice::changed().Subscribe([this] { ShowStatus(); });
}

void LatencyCalibration::OnDisable() {
    // Unsubscribed first, so that no language change reaches a page that is closing.
    _languageChanged.Unsubscribe();
    // Leaving without a choice keeps what was stored.
    if (_state == State::Result) Cancel();
}

void LatencyCalibration::Update() {
    if (_statusDirty) RenderStatus();
    ShowMutedNotice();
    // The status text's LocalizeText may have put its template back after the page opened.
    if (engine::UIText* t = status.get(); t && t->text != _text) t->text = _text;
    const double beat = BeatDuration();
    const double now = DspClockSource::Now();
    // A loop, since after a long frame more than one click can be due. The test for a negative
    // value keeps clicks from being scheduled before OnEnable has set the grid.
    while (_nextClick >= 0 && _nextClick - now <= CLICK_LOOKAHEAD) {
        if (SoundPlayer* player = click.get()) player->Play(_nextClick);
        TraceEvent("click", _nextClick);
        // From the first beat each time, so that the clicks never drift off the grid.
        _nextClick = _estimate.firstBeat() + static_cast<double>(++_clicks) * beat;
    }
    // The light follows the drawn clock: with the right offset it flashes as the click is heard.
    if (engine::Graphic* light = beatLight.get()) {
        const double drawn = DspClockSource::VisualNow();
        const double first = _estimate.firstBeat();
        double alpha = 0;
        // Before the first beat the difference would be negative, so the light just rests at its
        // base level.
        if (drawn >= first) {
            const double since = std::fmod(drawn - first, beat);
            if (since < LIGHT_FADE) alpha = 1 - since / LIGHT_FADE;
        }
        // The light rests at a quarter of its designed alpha and fades by a square. Halfway
        // through the fade, at 0.075 s, alpha is 0.5 and the factor 0.25 + 0.75 * 0.25 = 0.4375.
        light->color.a = _lightAlpha * static_cast<float>(0.25 + 0.75 * alpha * alpha);
    }
}

void LatencyCalibration::OnPointerDown(engine::PointerEventData& /*e*/) {
    Tap(engine::Input::pressDspTime());
}

void LatencyCalibration::Tap(double clock) {
    if (_state != State::Listening) return;
    // A tap the estimate does not take is neither traced nor able to complete the count.
    if (!_estimate.AddTap(clock)) return;
    TraceEvent("tap", clock);
    // Finish may leave the state at Listening after a refusal, so the status is renewed for either
    // outcome.
    if (_estimate.Taps() >= tapsNeeded) Finish();
    ShowStatus();
}

int LatencyCalibration::MeasuredOffsetMs() const {
    return _resultMs;
}

void LatencyCalibration::Try(int ms) {
    // The limit holds for measured and nudged offsets alike, so repeated nudges stop at the
    // maximum.
    _resultMs = std::clamp(ms, -Settings::MAX_AUDIO_OFFSET_MS, Settings::MAX_AUDIO_OFFSET_MS);
    _state = State::Result;
    // Tried at once, so the light can be watched against the click before keeping it.
    if (PlayerOptions* options = PlayerOptions::Instance())
        options->PreviewAudioOffset(_resultMs / 1000.0);
    else
        engine::VisualClock::SetPlayerOffset(_resultMs / 1000.0);
}

void LatencyCalibration::Nudge(int ms) {
    const PlayerOptions* options = PlayerOptions::Instance();
    const int stored = options ? options->AudioOffsetMs() : _startOffsetMs;
    // Nudges add up while a trial runs: from a stored 40 ms, two presses of "later" give 45 and
    // then 50. A nudge while listening also ends the listening, as Try sets Result.
    const int from = _state == State::Result ? _resultMs : stored;
    _nudged = true;
    Try(from + ms);
    TraceEvent("nudge");
    ShowStatus();
}

void LatencyCalibration::NudgeEarlier() {
    Nudge(-NUDGE_MS);
}

void LatencyCalibration::NudgeLater() {
    Nudge(NUDGE_MS);
}

void LatencyCalibration::Finish() {
    _result = _estimate.Estimate();
    if (engine::Trace::enabled())
        engine::Trace::Write({{"kind", "calibration"},
                              {"event", "result"},
                              {"ok", _result.ok()},
                              {"offset", _result.offset},
                              {"used", _result.used},
                              {"rejected", _result.rejected},
                              {"spread", _result.spread}});
    if (!_result.ok()) {
        // Only the taps are dropped. _result stays, because RefusalText reads the reason from it.
        _estimate.Clear();  // listening again from the next tap
        return;
    }
    // The stored part is what the device does not report itself.
    _nudged = false;
    // The offset is in seconds and the trial in whole milliseconds: a mean of 0.120 s with 0.080 s
    // reported by the device gives 40.
    Try(static_cast<int>(
        std::lround((_result.offset - engine::VisualClock::deviceLatency()) * 1000)));
}

void LatencyCalibration::Keep() {
    if (_state != State::Result) return;
    const int ms = MeasuredOffsetMs();
    if (PlayerOptions* options = PlayerOptions::Instance()) options->SetAudioOffsetMs(ms);
    // Kept up to date for the case without PlayerOptions, where Cancel, Nudge and the Done text
    // fall back on it.
    _startOffsetMs = ms;
    // Set before the trace, since TraceEvent adds offsetMs in the Done state only.
    _state = State::Done;
    TraceEvent("kept");
    ShowStatus();
}

void LatencyCalibration::Cancel() {
    // OnDisable, Again and Leave come here too; outside a trial there is no preview to take back.
    if (_state != State::Result) return;
    if (PlayerOptions* options = PlayerOptions::Instance())
        options->RestoreAudioOffset();
    else
        engine::VisualClock::SetPlayerOffset(_startOffsetMs / 1000.0);
    _state = State::Done;
    TraceEvent("cancelled");
    ShowStatus();
}

void LatencyCalibration::Again() {
    // The trial offset is taken back before new taps count. The click grid goes on unchanged, as
    // only the estimate is emptied.
    if (_state == State::Result) Cancel();
    _estimate.Clear();
    // Clearing the result also removes an old refusal from the status line.
    _result = {};
    _state = State::Listening;
    ShowStatus();
}

void LatencyCalibration::Leave() {
    // Done before either way out, so a trial offset does not outlive the page.
    if (_state == State::Result) Cancel();
    if (!leaveToTitle) {
        if (engine::GameObject* page = closeObject.get()) page->SetActive(false);
        return;
    }
    SceneLoader* loader = SceneLoader::Instance();
    // A load already under way is left alone, so a second press does nothing.
    if (!loader || loader->IsLoading()) return;
    loader->LoadScene(loader->InitialSceneIndex(), false);
}

bool LatencyCalibration::Muted() {
    const Menu* menu = Menu::Instance();
    // Without a menu the sound counts as on, and the notice stays hidden.
    return menu && !menu->Audio();
}

void LatencyCalibration::SoundOn() {
    if (Menu* menu = Menu::Instance()) menu->SetAudio(true);
    // Hides the notice at once instead of in the next Update.
    ShowMutedNotice();
}

void LatencyCalibration::ShowMutedNotice() {
    engine::GameObject* notice = mutedNotice.get();
    // Update calls this every frame; comparing first means that the object is switched and a trace
    // line written only on a change.
    if (!notice || notice->activeSelf() == Muted()) return;
    notice->SetActive(Muted());
    TraceEvent(Muted() ? "muted" : "unmuted");
}

void LatencyCalibration::ShowStatus() {
    _statusDirty = true;
    // The choices follow the state at once, while the text waits for RenderStatus.
    if (engine::GameObject* c = choices.get()) c->SetActive(_state == State::Result);
}

// The texts are made in a frame, once the meta scene (its locale) is up.
void LatencyCalibration::RenderStatus() {
    _statusDirty = false;
    switch (_state) {
        case State::Listening:
            // The last refusal stays in view until the next tap starts a new count.
            if (_estimate.Taps() == 0 && !RefusalText().empty())
                SetText(RefusalText());
            else
                SetText(engine::Format(Localized("Calibration.Tapping",
                                                 "Tap anywhere along with the click: {0} of {1}"),
                                       _estimate.Taps(), tapsNeeded));
            return;
        case State::Result:
            // A nudged offset does not come from the taps, so their counts are left out of its
            // text.
            if (_nudged) {
                SetText(
                    engine::Format(Localized("Calibration.Nudged",
                                             "The picture waits {0} ms for the sound. Keep it?"),
                                   _resultMs));
                return;
            }
            SetText(engine::Format(Localized("Calibration.Result",
                                             "The sound reaches you {0} ms after the picture ({1} "
                                             "taps, {2} left out). Keep it?"),
                                   MeasuredOffsetMs(), _result.used, _result.rejected));
            return;
        case State::Done: {
            // Done follows Cancel as well as Keep, and after Cancel _resultMs still holds the
            // rejected trial. The offset in force is therefore read again.
            const int ms = PlayerOptions::Instance() ? PlayerOptions::Instance()->AudioOffsetMs()
                                                     : _startOffsetMs;
            SetText(
                engine::Format(Localized("Calibration.Done",
                                         "Audio offset: {0} ms. Tap Again to measure once more"),
                               ms));
            return;
        }
    }
}

std::string LatencyCalibration::RefusalText() const {
    // The total is rebuilt from both counts, because Finish has cleared the estimate: 10 used and
    // 6 rejected read as "6 of your 16 taps".
    const int taps = _result.used + _result.rejected;
    switch (_result.verdict) {
        case LatencyEstimate::Verdict::TooManyLeftOut:
            return engine::Format(
                Localized("Calibration.LeftOut",
                          "{0} of your {1} taps were far from the others: tap along again"),
                _result.rejected, taps);
        case LatencyEstimate::Verdict::TooSpread:
            return engine::Format(
                Localized("Calibration.Spread",
                          "Your taps wandered by {0} ms around the click (a steady beat stays "
                          "within {1} ms): tap along again"),
                static_cast<int>(std::lround(_result.spread * 1000)),
                static_cast<int>(std::lround(LatencyEstimate::MAX_SPREAD * 1000)));
        default:
            return {};
    }
}

void LatencyCalibration::SetText(const std::string& text) {
    // Remembered even without a status object; Update compares the shown text with it and puts it
    // back when it differs.
    _text = text;
    if (engine::UIText* t = status.get()) t->text = text;
}

std::string LatencyCalibration::Localized(const char* id, const char* english) const {
    // The English text serves only when no localization is set; otherwise the result of Localize
    // is used as it comes.
    return localization ? localization->Localize(id) : std::string(english);
}

void LatencyCalibration::TraceEvent(const char* event, double clock) {
    if (!engine::Trace::enabled()) return;
    engine::TraceRecord r{{"kind", "calibration"}, {"event", event}};
    // The default of -1 stands for an event without an instant, and the field is then left out.
    if (clock >= 0) r["clock"] = clock;
    if (_state == State::Done)
        r["offsetMs"] =
            PlayerOptions::Instance() ? PlayerOptions::Instance()->AudioOffsetMs() : _startOffsetMs;
    engine::Trace::Write(r);
}
