#pragma once
// The state of keys, mouse and touches in the current frame, as the game reads it.
// "Down" and "Up" are true only in the frame the change arrived.

#include "engine/core/Math.h"

namespace engine {

enum class KeyCode {
    None,
    Escape,
    Return,
    Space,
    Backspace,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    F12,
    COUNT
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, y down
    Vector2 deltaPosition;  // moved this frame
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // Button 0 is the left (primary) button, 1 the right, 2 the middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Screen pixels, y down, z 0.
    static Vector3 mousePosition();

    // Touches of this frame, in the order their fingers went down; an ended touch is listed
    // in the frame it ended.
    static int touchCount();
    static Touch GetTouch(int index);

    // While a pointer press is handed to the pointer handlers: the DSP instant it happened at,
    // from the event's own time (a script's time, an SDL event's timestamp), a frame's instant
    // less how long ago the event came in. Outside a press: the frame's instant.
    static double pressDspTime();
};

}  // namespace engine
