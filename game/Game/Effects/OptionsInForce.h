#pragma once
// The player's options in force, as every piece reads them: the colour-blind symbols and haptic
// feedback (the defaults before the options are applied). PlayerOptions applies them from the
// settings file and the menu; the pieces below the UI read them here.

#include "engine/core/Event.h"

class OptionsInForce {
public:
    static bool ColorBlind() { return _colorBlind; }
    static bool Haptics() { return _haptics; }
    // Raised when the colour-blind option changes, with the new value.
    static engine::Event<bool>& colorBlindChanged();

    // Raises colorBlindChanged when the value changes.
    static void SetColorBlind(bool value);
    static void SetHaptics(bool value) { _haptics = value; }
    // Back to the defaults, without an event (the next run starts from them).
    static void Reset();

private:
    static inline bool _colorBlind = false;
    static inline bool _haptics = true;
};
