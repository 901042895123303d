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
// Points are "world": [x, y] (converted through the main camera when delivered),
// "screen": [x, y] (pixels, y down) or "control": NAME, the centre of the rectangle that the
// control of that name last traced (ControlRegistry), or with "at": [fx, fy] the point at
// those fractions of its width and height from its top-left corner; such an event waits until
// the control is shown and standing still. "pointer" picks the pointer: -1 the mouse (default), 0,
// 1, ... touches.
//
// A player waits for what the screen shows; so can a script. An event with "after": S comes S
// seconds after the one before it was delivered; one with "until": {fields} waits for a trace
// line that has those fields and values (written after the event before it was delivered),
// then "after" seconds. Such a script plays in file order, each event after the one before
// ("time", if given, is then the earliest moment). A wait lasts at most "wait" seconds
// (default 30): one that runs out is an error, and the script stops there, as a player would
// be stranded there.
//
//   [{"until": {"kind": "control", "name": "Play", "shown": true}, "kind": "tap",
//     "control": "Play"},
//    {"until": {"kind": "transition", "state": "Done"}, "after": 0.25, "kind": "tap",
//     "world": [1, 0.5]}]

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Trace.h"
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
    // Whether some event waits for trace lines (then See must be given every line) or aims at
    // a control.
    bool waitsForTrace() const { return _waitsForTrace; }
    bool aimsAtControls() const { return _aimsAtControls; }
    // A trace line written at unscaled time `now`.
    void See(const TraceRecord& line, double now);

private:
    enum class Kind { Tap, Down, Up, Move, Drag, Key, Focus, Pause, Stall };
    struct Point {
        bool world = true;
        Vector2 value;
        std::string control;         // aimed at this control's rectangle when not empty
        Vector2 inside{0.5f, 0.5f};  // where in it, from its top-left corner
    };
    struct Event {
        double time = 0;
        double after = -1;  // seconds after the event before; -1: none
        std::vector<std::pair<std::string, TraceValue>> until;  // the trace line waited for
        double wait = 30;                                       // longest wait, seconds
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
    // Whether the next event is due at `now`; false while it waits (a wait that runs out stops
    // the script). Aims an event at its control once it is due.
    bool Due(Event& e, double now);
    bool Aim(Event& e, double now);
    bool WaitedTooLong(const Event& e, double since, double now, const std::string& what);
    void Deliver(const Event& e, std::vector<RawInputEvent>& out);

    std::string _file;
    std::vector<Event> _events;  // by time, or in file order when some event waits
    size_t _next = 0;
    std::vector<ActiveDrag> _drags;
    bool _waitsForTrace = false, _aimsAtControls = false, _sequenced = false;
    bool _stopped = false;
    double _delivered = -1;  // when the event before the next one was delivered; -1: not started
    double _seen = -1;       // when the next event's trace line came; -1: not yet
    double _dueSince = -1;   // when the next event fell due (it may wait for its control)
    double _dueAt = 0;       // the moment it fell due, within the frame
};

}  // namespace engine
