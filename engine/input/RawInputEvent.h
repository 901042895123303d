#pragma once
// One input event as the devices (SDL) or a script hand it over, before the frame applies it.

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

struct RawInputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Focus, Pause, Stall };
    Kind kind = Kind::PointerMove;
    int pointerId = -1;  // -1 the mouse, 0, 1, ... touches
    Vector2 screen;      // pixels, y down
    KeyCode key = KeyCode::None;
    bool value = false;  // focus gained / paused
    double seconds = 0;  // how long a stall holds the game thread
    bool scripted = false;
    // When it happened, where known: a script's own time (unscaled seconds), or an SDL event's
    // time on the steady wall clock (DspClock::WallSeconds). -1: unknown, the frame's instant.
    double scriptTime = -1;
    double wallTime = -1;

    // A press or a release: at most one of them per pointer reaches each frame.
    bool IsPointerTransition() const {
        return kind == Kind::PointerDown || kind == Kind::PointerUp;
    }
};

}  // namespace engine
