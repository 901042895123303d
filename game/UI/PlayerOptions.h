#pragma once
// The player's options, applied from the settings file when the game starts and changed through
// here by the menu and the calibration page: the audio offset (how long the picture waits for
// the sound beyond what the device reports, engine::VisualClock), the colour-blind symbols,
// haptic feedback (both in force in OptionsInForce) and the language (Platform::LanguageChoice,
// applied at once to every text on show). One lives in the meta scene.
//   {"type": "PlayerOptions"}

#include <memory>
#include <string>

#include "Framework/SingletonBehavior.h"
#include "Game/Effects/OptionsInForce.h"
#include "Persistence/Settings.h"

class PlayerOptions : public SingletonBehavior<PlayerOptions> {
    RONDO_OBJECT(PlayerOptions, SingletonBehavior<PlayerOptions>)
public:
    int AudioOffsetMs() const { return _audioOffsetMs; }
    // Stores the offset and applies it to the drawn clock.
    void SetAudioOffsetMs(int value);
    // Applies an offset to the drawn clock without storing it (the calibration's preview);
    // SetAudioOffsetMs or RestoreAudioOffset ends the preview.
    void PreviewAudioOffset(double seconds);
    // Back to the stored offset.
    void RestoreAudioOffset();

    void SetColorBlind(bool value);
    void SetHaptics(bool value);
    void ToggleColorBlind() { SetColorBlind(!OptionsInForce::ColorBlind()); }
    void ToggleHaptics() { SetHaptics(!OptionsInForce::Haptics()); }
    // A language of the Language enumeration by name ("ko_KO"), or empty for the device's:
    // stored and shown at once. An unknown name is refused with a warning.
    void SetLanguage(std::string name);
    // Whether a vibration can be felt here (the platform's answer); the Vibration switch shows
    // only then.
    static bool CanVibrate();

    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    Settings& settings();

    std::unique_ptr<Settings> _settings;
    int _audioOffsetMs = 0;
};
