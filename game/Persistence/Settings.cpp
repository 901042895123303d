/*
 * Guards the player's settings on their way in, from setters and from the file. A setter returns
 * early when nothing would change and otherwise hands the assignment to SaveChange. ReadFields
 * applies the same offset range and language check, but an offset out of range is refused there,
 * not clamped.
 */
#include "Persistence/Settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "Platform/LanguageChoice.h"
#include "engine/core/Log.h"

void Settings::SetMuted(bool value) {
    if (value == muted) return;
    SaveChange([&] { muted = value; });
}

void Settings::SetAudioOffsetMs(int value) {
    // Clamped before the comparison, so asking for more than the maximum while already at it saves
    // nothing.
    value = std::clamp(value, -MAX_AUDIO_OFFSET_MS, MAX_AUDIO_OFFSET_MS);
    if (value == audioOffsetMs) return;
    SaveChange([&] { audioOffsetMs = value; });
}

void Settings::SetColorBlind(bool value) {
    if (value == colorBlind) return;
    SaveChange([&] { colorBlind = value; });
}

void Settings::SetHaptics(bool value) {
    if (value == haptics) return;
    SaveChange([&] { haptics = value; });
}

void Settings::SetLanguage(const std::string& value) {
    Platform::Language parsed;
    if (!value.empty() && !Platform::LanguageChoice::Parse(value, parsed)) {
        engine::Debug::LogWarning("Settings: there is no language '" + value + "'");
        return;
    }
    if (value == language) return;
    SaveChange([&] { language = value; });
}

// Apart from `muted`, values are left out at 0, false, haptics on or no language. Reading skips
// absent keys, so the object must hold those values before a load.
void Settings::WriteFields(OrderedJson& out) const {
    out["muted"] = muted;
    if (audioOffsetMs != 0) out["audioOffsetMs"] = audioOffsetMs;
    if (colorBlind) out["colorBlind"] = colorBlind;
    if (!haptics) out["haptics"] = haptics;
    if (!language.empty()) out["language"] = language;
}

void Settings::ReadFields(const Json& in) {
    ReadField(in, "muted", muted);
    // Read into a copy that starts at the present value: an absent or mistyped key passes the
    // range check unchanged, and a bad number does not reach the field.
    int32_t offset = audioOffsetMs;
    ReadField(in, "audioOffsetMs", offset);
    if (offset < -MAX_AUDIO_OFFSET_MS || offset > MAX_AUDIO_OFFSET_MS) {
        engine::Debug::LogWarning(
            "Load Game: '" + SavePath() + "': field 'audioOffsetMs' must be from " +
            std::to_string(-MAX_AUDIO_OFFSET_MS) + " to " + std::to_string(MAX_AUDIO_OFFSET_MS) +
            ", got " + std::to_string(offset) + "; the field keeps its value");
    } else {
        audioOffsetMs = offset;
    }
    ReadField(in, "colorBlind", colorBlind);
    ReadField(in, "haptics", haptics);
    // Checked through a copy as well, so an unknown name leaves the present language.
    std::string chosen = language;
    ReadField(in, "language", chosen);
    Platform::Language parsed;
    if (chosen.empty() || Platform::LanguageChoice::Parse(chosen, parsed))
        language = chosen;
    else
        engine::Debug::LogWarning("Load Game: '" + SavePath() +
                                  "': field 'language' names no language ('" + chosen +
                                  "'); the field keeps its value");
}
