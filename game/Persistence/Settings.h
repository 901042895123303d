#pragma once
// The player's settings: whether the sound is muted, and the player's options: the audio offset
// found by the latency calibration, the colour-blind symbols and haptic feedback.
//
// A fresh install writes {"muted":false}. The options are written only once they differ from
// their defaults (`audioOffsetMs` 0, `colorBlind` false, `haptics` true, `language` empty), so
// files from before
// them and files of players who never changed them look the same, and both load.
//
// Several users may keep their own object over the one file (the menu, the calibration page):
// every setter reads the file again before it writes, so a change made through one object is
// never written over with another object's stale copy.

#include <cstdint>
#include <string>

#include "Persistence/SingletonFile.h"

class Settings : public SingletonFile<Settings> {
public:
    Settings() { LoadOrCreate(); }

    bool Muted() const { return muted; }
    // Saves at once when the value changes; the same value writes nothing.
    void SetMuted(bool value);

    // Milliseconds the picture waits for the sound, beyond what the device reports.
    int AudioOffsetMs() const { return audioOffsetMs; }
    // Kept within +-MAX_AUDIO_OFFSET_MS; saves at once when the value changes.
    void SetAudioOffsetMs(int value);
    static constexpr int MAX_AUDIO_OFFSET_MS = 500;

    bool ColorBlind() const { return colorBlind; }
    void SetColorBlind(bool value);
    bool Haptics() const { return haptics; }
    void SetHaptics(bool value);
    // The language the player chose ("de_DE", a name of the Language enumeration), empty for
    // the device's. A name outside the enumeration is refused (the choice stays as it was).
    const std::string& Language() const { return language; }
    void SetLanguage(const std::string& value);

    void Initialize() override {
        muted = false;
        audioOffsetMs = 0;
        colorBlind = false;
        haptics = true;
        language.clear();
    }

protected:
    void WriteFields(OrderedJson& out) const override;
    void ReadFields(const Json& in) override;

private:
    // Reads the file again (other objects may have changed it), then applies `change` and saves.
    template <class F>
    void SaveChange(F change) {
        Load();
        change();
        Save();
    }

    bool muted = false;
    int32_t audioOffsetMs = 0;
    bool colorBlind = false;
    bool haptics = true;
    std::string language;
};
