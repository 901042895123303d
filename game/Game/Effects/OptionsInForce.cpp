/*
 * Keeps the option state and its change event; the new value is stored before listeners are
 * called.
 */
#include "Game/Effects/OptionsInForce.h"

engine::Event<bool>& OptionsInForce::colorBlindChanged() {
    static engine::Event<bool> event;
    return event;
}

void OptionsInForce::SetColorBlind(bool value) {
    if (value == _colorBlind) return;
    _colorBlind = value;
    colorBlindChanged().Invoke(value);
}

void OptionsInForce::Reset() {
    _colorBlind = false;
    _haptics = true;
}
