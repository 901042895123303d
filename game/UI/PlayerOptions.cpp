/*
 * Carries each option from the stored Settings to the place the game reads it from: the drawn
 * clock, OptionsInForce or LanguageChoice. Start replays the stored values into those places, the
 * setters store a new value and apply it at once, and OnDestroy puts the defaults back. They are
 * reached through static calls, so only the current singleton instance applies or resets them.
 */
#include "UI/PlayerOptions.h"

#include <cmath>

#include "Platform/LanguageChoice.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/VisualClock.h"
#include "engine/platform/Rumble.h"

RONDO_REGISTER(PlayerOptions);

void PlayerOptions::Reflect(engine::TypeBuilder& t) {
    t.Operation("ToggleColorBlind", &PlayerOptions::ToggleColorBlind)
        .Operation("ToggleHaptics", &PlayerOptions::ToggleHaptics)
        .Operation("SetColorBlind", &PlayerOptions::SetColorBlind)
        .Operation("SetHaptics", &PlayerOptions::SetHaptics)
        .Operation("SetLanguage", &PlayerOptions::SetLanguage);
}

Settings& PlayerOptions::settings() {
    // Created on first use, so a setter called before Start works too.
    if (!_settings) _settings = std::make_unique<Settings>();
    return *_settings;
}

void PlayerOptions::Start() {
    if (Instance() != this) return;
    Settings& s = settings();
    _audioOffsetMs = s.AudioOffsetMs();
    engine::VisualClock::SetPlayerOffset(_audioOffsetMs / 1000.0);
    OptionsInForce::SetHaptics(s.Haptics());
    Platform::Language chosen;
    // `chosen` has no value until Parse succeeds; a stored name that does not parse leaves the
    // language choice untouched.
    if (Platform::LanguageChoice::Parse(s.Language(), chosen))
        Platform::LanguageChoice::Choose(chosen);
    OptionsInForce::SetColorBlind(s.ColorBlind());
}

void PlayerOptions::OnDestroy() {
    if (Instance() != this) return;
    // The next run (a test's next engine) starts from the defaults again.
    engine::VisualClock::SetPlayerOffset(0);
    OptionsInForce::Reset();
    Platform::LanguageChoice::Choose(std::nullopt);
}

void PlayerOptions::SetAudioOffsetMs(int value) {
    Settings& s = settings();
    s.SetAudioOffsetMs(value);
    // Read back, so the clock and the trace follow what the settings hold even where that differs
    // from `value`. The clock takes seconds: 40 ms becomes 0.04.
    _audioOffsetMs = s.AudioOffsetMs();
    engine::VisualClock::SetPlayerOffset(_audioOffsetMs / 1000.0);
    if (engine::Trace::enabled())
        engine::Trace::Write({{"kind", "options"}, {"audioOffsetMs", _audioOffsetMs}});
}

void PlayerOptions::PreviewAudioOffset(double seconds) {
    // `_audioOffsetMs` stays as it was, which is what lets RestoreAudioOffset end the preview. A
    // NaN or infinite value leaves the clock's present offset in force.
    if (std::isfinite(seconds)) engine::VisualClock::SetPlayerOffset(seconds);
}

void PlayerOptions::RestoreAudioOffset() {
    engine::VisualClock::SetPlayerOffset(_audioOffsetMs / 1000.0);
}

void PlayerOptions::SetColorBlind(bool value) {
    settings().SetColorBlind(value);
    if (engine::Trace::enabled())
        engine::Trace::Write({{"kind", "options"}, {"colorBlind", value}});
    OptionsInForce::SetColorBlind(value);
}

void PlayerOptions::SetHaptics(bool value) {
    settings().SetHaptics(value);
    OptionsInForce::SetHaptics(value);
    if (engine::Trace::enabled()) engine::Trace::Write({{"kind", "options"}, {"haptics", value}});
}

void PlayerOptions::SetLanguage(std::string name) {
    Platform::Language language;
    // The check comes before storing, so a refused name changes neither the settings nor the
    // language on show.
    if (!name.empty() && !Platform::LanguageChoice::Parse(name, language)) {
        engine::Debug::LogWarning("PlayerOptions: there is no language '" + name + "'", this);
        return;
    }
    settings().SetLanguage(name);
    if (engine::Trace::enabled()) engine::Trace::Write({{"kind", "options"}, {"language", name}});
    // `language` is only set when a name was parsed, so the empty name must pick nullopt without
    // reading it.
    Platform::LanguageChoice::Choose(name.empty() ? std::nullopt : std::optional(language));
}

bool PlayerOptions::CanVibrate() {
    return engine::Rumble::CanVibrate();
}
