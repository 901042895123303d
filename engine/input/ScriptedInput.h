#pragma once
// Scripted input for headless runs (--input FILE): a JSON list of events, each delivered at the
// first frame at or after its time (seconds of unscaled time), exactly as device events are.
//
//   [{"time": 1.0, "kind": "tap", "world": [0.5, 1.5]},
//    {"time": 2, "kind": "drag", "world": [0, 0], "to": [2, 0], "duration": 0.5},
//    {"time": 3, "kind": "key", "key": "escape"},
//    {"time": 4, "kind": "focus", "value": false}]
//
// Kinds: tap (down and up at one point), down, up, move, drag (down, a move each frame over
// "duration" seconds, up at "to"), key ("escape" or "back"), focus and pause (true/false),
// stall (one frame that lasts "duration" seconds, as when the device is busy elsewhere).
// Points are "world": [x, y] (converted through the main camera when delivered) or
// "screen": [x, y] (pixels, y down) or "object": NAME (where that object stands when delivered,
// wherever the screen's layout put it). "pointer" picks the pointer: -1 the mouse (default),
// 0, 1, ... touches.

#include <string>
#include <vector>

#include "engine/input/RawInputEvent.h"

namespace engine {

class ScriptedInput {
public:
    // Reads the script; bad events are reported (file, event index, field) and skipped.
    // False when the file cannot be read at all.
    bool Load(const std::string& path);
    bool Parse(const std::string& text, const std::string& file);

    // Appends the events due at unscaled time `now`.
    void Emit(double now, std::vector<RawInputEvent>& out);
    bool finished() const { return _next >= _events.size() && _drags.empty(); }
    size_t eventCount() const { return _events.size(); }

private:
    enum class Kind { Tap, Down, Up, Move, Drag, Key, Focus, Pause, Stall };
    struct Point {
        bool world = true;
        Vector2 value;
        std::string object;  // when set: that object's position, wherever it stands then
    };
    struct Event {
        double time = 0;
        Kind kind = Kind::Tap;
        int pointerId = -1;
        Point at, to;
        double duration = 0;
        KeyCode key = KeyCode::Escape;
        bool value = false;
    };
    struct ActiveDrag {
        Event event;
        double start;
    };
    class Reader;  // reads one event of the file, by kind
    static Vector2 ToScreen(const Point& p);
    static RawInputEvent Pointer(RawInputEvent::Kind kind, int pointerId, Vector2 screen);

    std::vector<Event> _events;  // by time
    size_t _next = 0;
    std::vector<ActiveDrag> _drags;
};

}  // namespace engine
