#pragma once
// Where the game reads the audio DSP clock. The engine's clock by default; a test or a tool
// can put its own clock in place to set "now" by hand.

#include "Game/Timing/IClock.h"

class DspClockSource {
public:
    // Seconds on the DSP clock: the instant of the fixed step or frame that is running.
    static double Now();
    // How far the mixer has got: a play for an instant before this starts late. The game's own
    // instants run ahead of it (by a frame headless, by the mixer lead with a sound device).
    static double MixerNow();
    // Replaces the engine's clock with `clock` until it is called again with nullptr. The
    // clock is not owned and must outlive its use.
    static void Override(const IClock<double>* clock);
    // The instant that is drawn now: Now() less the output latency and the player's calibrated
    // offset (engine::VisualClock). Pictures that follow notes read this; notes never do.
    static double VisualNow();

private:
    static inline const IClock<double>* _override = nullptr;
};
