#pragma once
// The audio timing page: a click plays on every beat and the player taps along (anywhere on the
// pad). After `tapsNeeded` taps the mean offset of the taps from the beat (LatencyEstimate, with
// outliers left out) is shown and tried at once: the beat light, drawn on the shifted clock,
// should now flash with the click (the -5 / +5 ms buttons move it by eye). Keep stores it
// (PlayerOptions, the settings file), Cancel goes back to the offset there was, Again starts over.
// A tap counts at the instant it happened (Input::pressDspTime), not at the frame that saw it.
// A refused measurement says why (taps far from the others, or spread too wide). While the
// menu has the sound off the click cannot be heard: `mutedNotice` says so and offers to switch
// the sound on (SoundOn).
//
//   {"type": "LatencyCalibration", "click": {"ref": 3}, "beatLight": {"ref": 5},
//    "status": {"ref": 6}, "choices": {"ref": 7}, "bpm": 100, "tapsNeeded": 16}
//
// With a trace open: {"kind": "calibration", "event": "click" | "tap" | "result" | "kept" |
// "cancelled", ...} lines.

#include <string>

#include "Game/Audio/LatencyEstimate.h"
#include "Game/Audio/SoundPlayer.h"
#include "Platform/Localization.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/input/PointerEventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIText.h"

class LatencyCalibration : public engine::Behaviour, public engine::IPointerDownHandler {
    RONDO_OBJECT(LatencyCalibration, engine::Behaviour)
public:
    engine::Ref<SoundPlayer> click;
    engine::Ref<engine::Graphic> beatLight;  // flashes on the drawn beat
    engine::Ref<engine::UIText> status;
    engine::Ref<engine::GameObject> choices;      // Keep / Cancel, shown while a result waits
    engine::Ref<engine::GameObject> closeObject;  // hidden by Back (the page's root)
    engine::Ref<engine::GameObject> mutedNotice;  // shown while the sound is off
    bool leaveToTitle = false;  // Back loads the title instead (the page as a scene of its own)
    float bpm = 100;
    int tapsNeeded = 16;
    // The status lines' texts ("Calibration.Tapping", ...); English without one.
    std::shared_ptr<Platform::Localization> localization;

    enum class State { Listening, Result, Done };
    State state() const { return _state; }
    const LatencyEstimate& estimate() const { return _estimate; }
    const LatencyEstimate::Result& result() const { return _result; }
    // The offset the result would store, in milliseconds: the taps' mean less what the device
    // already reports.
    int MeasuredOffsetMs() const;

    void OnPointerDown(engine::PointerEventData& e) override;
    // A tap at DSP instant `clock` (what a press on the pad does).
    void Tap(double clock);
    void Keep();
    void Cancel();
    void Again();
    // Moves the offset on trial by `ms` (from the stored one when none is on trial): lining the
    // light up with the click by eye. Keep or Cancel as after a measurement.
    void Nudge(int ms);
    void NudgeEarlier();
    void NudgeLater();
    static constexpr int NUDGE_MS = 5;
    // Closes the page (or, as a scene of its own, goes back to the title).
    void Leave();
    // Switches the game's sound on (the menu's switch), so that the click can be heard.
    void SoundOn();
    // Whether the game's sound is off (the menu's switch).
    static bool Muted();
    // The status line of a refused measurement, or empty when it was not refused.
    std::string RefusalText() const;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    double BeatDuration() const { return 60.0 / bpm; }
    void Finish();
    void Try(int ms);
    void ShowStatus();
    void RenderStatus();
    void ShowMutedNotice();
    void SetText(const std::string& text);
    std::string Localized(const char* id, const char* english) const;
    void TraceEvent(const char* event, double clock = -1);

    LatencyEstimate _estimate;
    LatencyEstimate::Result _result;
    State _state = State::Listening;
    double _nextClick = -1;  // DSP instant of the next click to schedule
    long long _clicks = 0;   // clicks scheduled
    float _lightAlpha = 1;
    bool _opened = false;
    bool _statusDirty = true;
    bool _nudged = false;    // the offset on trial came from the nudge buttons
    int _resultMs = 0;       // the offset on trial
    int _startOffsetMs = 0;  // the stored offset when the page opened or last kept
    std::string _text;
    engine::Subscription _languageChanged;  // the status line is made again in the new language
};
