/*
 * Turns a JSON list of input events into typed events and plays them back, frame by frame, as the
 * raw events a device would give. Parsing resets all playback state, then a reader checks each
 * list entry and fills in one event, skipping those with a fault. Each call to Emit first moves
 * the drags under way, then delivers events from the front of the list until one is not yet due.
 * Between those calls See watches trace lines for the front event alone and notes when its awaited
 * line came. The times of the last delivery and of that line are the shared state from which Due
 * works out the next instant.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Format.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/input/ControlRegistry.h"
#include "engine/input/ScreenMapping.h"

namespace engine {

using Json = nlohmann::json;

// Points beyond this are surely a slip; they would reach the cameras as infinities.
constexpr double MAX_COORDINATE = 1e6;

// Reads one event: each kind reads its own fields. A fault is reported with the file, the
// event's index and the field, and the event is skipped.
class ScriptedInput::Reader {
public:
    // Keeps references to the file name and the JSON value, so both must outlive the reader. Parse
    // uses it as a temporary for one entry.
    Reader(const std::string& file, size_t index, const Json& j)
        : _file(file), _index(index), _j(j) {}

    // Returns false in every case, so a check can log its fault and leave with a single return
    // statement.
    bool Fail(const std::string& field, const std::string& message) const {
        Debug::LogError(_file + ": event " + std::to_string(_index) + ", field '" + field +
                        "': " + message);
        return false;
    }
    // Tests for the field first, because the const operator[] of nlohmann::json must not be given
    // a missing key.
    std::string Got(const char* field) const {
        return _j.contains(field) ? JsonExcerpt(_j[field]) : "nothing";
    }

    bool Read(Event& e) const {
        if (!_j.is_object()) return Fail("(event)", "expected an object, got " + JsonExcerpt(_j));
        static const char* FIELDS[] = {"time",     "kind",  "world", "screen",  "to",
                                       "duration", "key",   "value", "pointer", "control",
                                       "after",    "until", "wait",  "at"};
        // The loop runs on after a fault, so each unknown field gets its own message before the
        // event is given up.
        bool ok = true;
        for (auto& [key, value] : _j.items())
            if (std::none_of(std::begin(FIELDS), std::end(FIELDS),
                             [&k = key](const char* f) { return k == f; }))
                ok = Fail(key, "unknown field");
        if (!ok || !When(e)) return false;

        struct KindEntry {
            const char* name;
            Kind kind;
            bool (Reader::*read)(Event&) const;
        };
        // Ties each kind's name to its enum value and to the method that reads its fields. The
        // error text further down repeats these names by hand, so a new kind needs both.
        static const KindEntry KINDS[] = {{"tap", Kind::Tap, &Reader::PointerEvent},
                                          {"down", Kind::Down, &Reader::PointerEvent},
                                          {"up", Kind::Up, &Reader::PointerEvent},
                                          {"move", Kind::Move, &Reader::PointerEvent},
                                          {"drag", Kind::Drag, &Reader::DragEvent},
                                          {"key", Kind::Key, &Reader::KeyEvent},
                                          {"focus", Kind::Focus, &Reader::SwitchEvent},
                                          {"pause", Kind::Pause, &Reader::SwitchEvent},
                                          {"stall", Kind::Stall, &Reader::StallEvent}};
        // A missing kind, or one that is not a string, becomes the empty string. That matches no
        // entry and ends in the same error as an unknown name.
        std::string kind =
            _j.contains("kind") && _j["kind"].is_string() ? _j["kind"].get<std::string>() : "";
        auto found = std::find_if(std::begin(KINDS), std::end(KINDS),
                                  [&](auto& k) { return kind == k.name; });
        if (found == std::end(KINDS))
            return Fail("kind",
                        "expected tap, down, up, move, drag, key, focus, pause or stall, got " +
                            Got("kind"));
        e.kind = found->kind;
        return (this->*found->read)(e);
    }

private:
    // "time", or "after" / "until" with "wait".
    bool When(Event& e) const {
        // "time" may be left out only where "after" or "until" is given. Where it stands beside
        // them it is a lower bound, since Due takes the later of the two instants.
        const bool waits = _j.contains("after") || _j.contains("until");
        if ((_j.contains("time") || !waits) && !Seconds("time", "expected seconds >= 0", e.time))
            return false;
        if (_j.contains("after") && !Seconds("after", "expected seconds >= 0", e.after))
            return false;
        if (_j.contains("wait")) {
            const Json& w = _j["wait"];
            if (!w.is_number() || !(w.get<double>() > 0) || w.get<double>() > MAX_WAIT)
                return Fail("wait", "expected seconds above 0, at most 3600, got " + Got("wait"));
            e.wait = w.get<double>();
        }
        if (!_j.contains("until")) return true;
        const Json& u = _j["until"];
        if (!u.is_object() || u.empty())
            return Fail("until",
                        "expected the fields of a trace line, such as {\"kind\": "
                        "\"menu\", \"state\": \"paused\"}, got " +
                            Got("until"));
        // The order of the tests matters: is_number_integer also holds for unsigned values and
        // is_number for all numbers, so the narrower test goes first. Thus 5 is kept as unsigned,
        // -5 as signed and 5.5 as a double.
        for (auto& [key, value] : u.items()) {
            TraceValue v;
            if (value.is_boolean())
                v = value.get<bool>();
            else if (value.is_number_unsigned())
                v = value.get<uint64_t>();
            else if (value.is_number_integer())
                v = value.get<int64_t>();
            else if (value.is_number())
                v = value.get<double>();
            else if (value.is_string())
                v = value.get<std::string>();
            else
                return Fail("until", "expected a text, a number or true/false for '" + key +
                                         "', got " + JsonExcerpt(value));
            e.until.emplace_back(key, std::move(v));
        }
        return true;
    }
    // A missing field is a fault here, so callers test for an optional field before they call. The
    // output is written only on success.
    bool Seconds(const char* field, const char* expected, double& out) const {
        if (!_j.contains(field) || !_j[field].is_number() || !(_j[field].get<double>() >= 0))
            return Fail(field, std::string(expected) + ", got " + Got(field));
        out = _j[field].get<double>();
        return true;
    }
    // The field must be present; callers make sure of that. The range is checked on the doubles,
    // before they are narrowed to float.
    bool Vec(const char* field, Vector2& out) const {
        const Json& v = _j[field];
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            return Fail(field, "expected [x, y], got " + JsonExcerpt(v));
        double x = v[0].get<double>(), y = v[1].get<double>();
        if (!(std::abs(x) <= MAX_COORDINATE && std::abs(y) <= MAX_COORDINATE))
            return Fail(field, "expected coordinates from -1000000 to 1000000");
        out = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    }
    // tap, down, up, move: one point, world or screen, and the pointer.
    bool PointerEvent(Event& e) const {
        // The three tests add up as 0 or 1 each, so an event with both "world" and "screen" gives
        // 2 and one with no point gives 0; both are refused.
        const int points = _j.contains("world") + _j.contains("screen") + _j.contains("control");
        if (points != 1)
            return Fail("world",
                        "expected one of \"world\": [x, y], \"screen\": [x, y] or "
                        "\"control\": name");
        if (_j.contains("control")) {
            const Json& c = _j["control"];
            if (!c.is_string() || c.get<std::string>().empty())
                return Fail("control", "expected the name of a control, got " + Got("control"));
            // Only the name is kept at this stage. Aim looks up where the control is once the
            // event is due, as it may not be shown yet when the script is loaded.
            e.at.control = c.get<std::string>();
            if (_j.contains("at")) {
                Vector2 at;
                if (!Vec("at", at)) return false;
                if (!(at.x >= 0 && at.x <= 1 && at.y >= 0 && at.y <= 1))
                    return Fail("at",
                                "expected fractions of the control's width and height, 0 to 1");
                e.at.inside = at;
            }
        } else if (_j.contains("at")) {
            return Fail("at", "goes with \"control\"");
        }
        e.at.world = _j.contains("world");
        // For a control the point stays unset until Aim fills it in, so there is no coordinate
        // field to read.
        if (e.at.control.empty() && !Vec(e.at.world ? "world" : "screen", e.at.value)) return false;
        if (_j.contains("pointer")) {
            const Json& p = _j["pointer"];
            // From -1 to 63 passes; 64 and 1.5 are refused.
            if (!p.is_number_integer() || p.get<int64_t>() < -1 || p.get<int64_t>() > MAX_TOUCH)
                return Fail("pointer", "expected -1 (the mouse) or a touch number from 0 to " +
                                           std::to_string(MAX_TOUCH) + ", got " + JsonExcerpt(p));
            e.pointerId = p.get<int>();
        }
        return true;
    }
    // drag: the pointer's fields, where it ends and how long it takes.
    bool DragEvent(Event& e) const {
        if (_j.contains("control"))
            return Fail("control", "a drag starts at \"world\" or \"screen\"");
        if (!PointerEvent(e)) return false;
        // Both ends are read in the same space: a drag that starts at a "world" point has its "to"
        // in world units as well.
        e.to.world = e.at.world;
        if (!_j.contains("to")) return Fail("to", "a drag needs the point it ends at");
        return Vec("to", e.to.value) && Seconds("duration", "expected seconds >= 0", e.duration);
    }
    bool KeyEvent(Event& e) const {
        std::string key =
            _j.contains("key") && _j["key"].is_string() ? _j["key"].get<std::string>() : "";
        static constexpr std::pair<std::string_view, KeyCode> KEYS[] = {
            {"escape", KeyCode::Escape}, {"back", KeyCode::Escape},  // the phone's back key
            {"return", KeyCode::Return}, {"space", KeyCode::Space},
            {"f12", KeyCode::F12},  // the screenshot key
        };
        for (const auto& [name, code] : KEYS) {
            if (key != name) continue;
            e.key = code;
            return true;
        }
        return Fail("key", "expected \"escape\", \"back\", \"return\", \"space\" or \"f12\", got " +
                               Got("key"));
    }
    // focus and pause: true or false.
    bool SwitchEvent(Event& e) const {
        if (!_j.contains("value") || !_j["value"].is_boolean())
            return Fail("value", "expected true or false");
        e.value = _j["value"].get<bool>();
        return true;
    }

    // stall: the game thread is held, as a busy device holds it.
    bool StallEvent(Event& e) const {
        const Json* d = _j.contains("duration") ? &_j["duration"] : nullptr;
        // The duration has no default here: leaving it out is as much a fault as 0 or 11.
        if (!d || !d->is_number() || !(d->get<double>() > 0) || d->get<double>() > 10)
            return Fail("duration", "a stall lasts more than 0 and at most 10 seconds");
        e.duration = d->get<double>();
        return true;
    }

    static constexpr int64_t MAX_TOUCH = 63;
    static constexpr double MAX_WAIT = 3600;
    const std::string& _file;
    size_t _index;
    const Json& _j;
};

// If the file cannot be read, Parse is not reached and a script loaded earlier stays as it was.
bool ScriptedInput::Load(const std::string& path) {
    std::string text, error;
    if (!ReadInputFile(path, text, error)) {
        Debug::LogError("Input script '" + path + "' could not be read: " + error);
        return false;
    }
    return Parse(text, path);
}

// Clears the old script before it reads the new one, so text that is not a JSON list leaves an
// empty script. Faulty entries are dropped one by one, and the result is still true with the rest
// ready to play.
bool ScriptedInput::Parse(const std::string& text, const std::string& file) {
    _events.clear();
    _drags.clear();
    _next = 0;
    _file = file;
    _stopped = false;
    // -1 marks a time as not set; script times start at 0, so 0 itself counts as set.
    _delivered = -1;
    _seen = _dueSince = -1;
    Json root;
    std::string error;
    if (!ParseJsonText(text, root, error, false)) {
        Debug::LogError(file + ": expected a JSON list of input events (" + error + ")");
        return false;
    }
    if (!root.is_array()) {
        Debug::LogError(file + ": expected a JSON list of input events");
        return false;
    }
    for (size_t i = 0; i < root.size(); ++i) {
        Event e;
        if (Reader(file, i, root[i]).Read(e)) _events.push_back(e);
    }
    _waitsForTrace = std::any_of(_events.begin(), _events.end(),
                                 [](const Event& e) { return !e.until.empty(); });
    _aimsAtControls = std::any_of(_events.begin(), _events.end(),
                                  [](const Event& e) { return !e.at.control.empty(); });
    // One event with "after" or "until" makes the whole list play in file order, because its
    // instant depends on the event before it. Otherwise the list is sorted by time, and the sort
    // is stable so that a down and an up both at 1.0 keep their order.
    _sequenced = _waitsForTrace || std::any_of(_events.begin(), _events.end(),
                                               [](const Event& e) { return e.after >= 0; });
    if (!_sequenced)
        std::stable_sort(_events.begin(), _events.end(),
                         [](const Event& a, const Event& b) { return a.time < b.time; });
    return true;
}

namespace {
// Whether a traced value is the one waited for: numbers by value whatever their kind.
bool SameValue(const TraceValue& traced, const TraceValue& wanted) {
    using K = TraceValue::Kind;
    // Gives false for a value that is not a number. Whole numbers go through double, so a traced
    // signed 3 matches the unsigned 3 that the reader makes of a script's 3.
    auto number = [](const TraceValue& v, double& out) {
        switch (v.kind()) {
            case K::Int:
                out = static_cast<double>(v.AsInt());
                return true;
            case K::Unsigned:
                out = static_cast<double>(v.AsUnsigned());
                return true;
            case K::Number:
                out = v.AsNumber();
                return true;
            default:
                return false;
        }
    };
    double a = 0, b = 0;
    if (number(traced, a) && number(wanted, b)) return a == b;
    // Past this point the kinds must agree: the text "3" does not match the number 3.
    if (traced.kind() != wanted.kind()) return false;
    if (traced.kind() == K::Bool) return traced.AsBool() == wanted.AsBool();
    return traced.kind() == K::Text && traced.AsText() == wanted.AsText();
}
}  // namespace

// Notes the first trace line that has every awaited field with its value; further fields in the
// line do not matter. Waiting for {"state": "paused"} is met by a line with kind "menu" and state
// "paused". Later matches are ignored, so "after" counts from the first one.
void ScriptedInput::See(const TraceRecord& line, double now) {
    if (_seen >= 0 || _stopped || _next >= _events.size()) return;
    const auto& until = _events[_next].until;
    if (until.empty()) return;
    const auto& fields = line.Fields();
    for (const auto& [key, value] : until) {
        auto it = std::find_if(fields.begin(), fields.end(),
                               [&k = key](const TraceRecord::Field& f) { return f.first == k; });
        if (it == fields.end() || !SameValue(it->second, value)) return;
    }
    _seen = now;
}

// World points go through the main mapping at the moment of the call, so the result follows the
// camera. With the fixed 1280 x 720 mapping, 72 pixels to the unit, world (1, 2) becomes screen
// (712, 216).
Vector2 ScriptedInput::ToScreen(const Point& p) {
    if (!p.world) return p.value;
    return ScreenMapping::Main().WorldToScreenPoint({p.value.x, p.value.y, 0});
}

// Leaves scriptTime at -1; Deliver sets it for presses alone.
RawInputEvent ScriptedInput::Pointer(RawInputEvent::Kind kind, int pointerId, Vector2 screen) {
    RawInputEvent r;
    r.kind = kind;
    r.pointerId = pointerId;
    r.screen = screen;
    r.scripted = true;
    return r;
}

// Frame times add up in steps; an event at exactly a frame's time belongs to that frame.
constexpr double EPSILON = 1e-9;

// Waiting exactly e.wait seconds is still allowed: with a wait of 2 counted from 5, the script
// goes on at 7 and stops at 7.1. Stopping holds back the events not yet delivered, while drags
// under way still run to their release, as Emit moves them before it looks at _stopped.
bool ScriptedInput::WaitedTooLong(const Event& e, double since, double now,
                                  const std::string& what) {
    if (now - since <= e.wait) return false;
    Debug::LogError(_file + ": event " + std::to_string(_next) + " waited " + FormatDouble(e.wait) +
                    " s for " + what + "; the script stops there");
    _stopped = true;
    return true;
}

// Works out the instant of the front event and, once it has come, leaves it in _dueAt for Deliver
// and for a drag's start.
bool ScriptedInput::Due(Event& e, double now) {
    double at = e.time;
    if (!e.until.empty()) {
        if (_seen < 0) {
            TraceRecord wanted;
            for (const auto& [key, value] : e.until) wanted[key] = value;
            // The wait counts from the last delivery, or from the first Emit when nothing has been
            // delivered.
            WaitedTooLong(e, _delivered, now, "a trace line " + Trace::Text(wanted));
            return false;
        }
        // With the line seen at 3.0 and "after" 0.5 the event is due at 3.5, or at its own "time"
        // if that is later.
        at = std::max(at, _seen + std::max(e.after, 0.0));
    } else if (e.after >= 0) {
        at = std::max(at, _delivered + e.after);
    }
    // Adding 0.1 ten times gives slightly less than 1.0; the margin still lets an event at 1.0 go
    // in that frame.
    if (now + EPSILON < at) return false;
    // This is the event's own instant and not the frame's: an event at 1.003 that goes out in the
    // frame at 1.016 keeps 1.003. In a sequenced script it is also kept from lying after the
    // frame.
    _dueAt = _sequenced ? std::min(at, now) : e.time;
    return true;
}

// Replaces the control's name with a screen point in the event itself. On false the event stays at
// the front and Emit tries again in the next frame, until the wait, counted from the first try,
// runs out.
bool ScriptedInput::Aim(Event& e, double now) {
    if (_dueSince < 0) _dueSince = now;
    Rect rect;
    int shown = 0;
    const ControlRegistry* controls = ControlRegistry::Current();
    if (controls && controls->Find(e.at.control, rect, &shown)) {
        e.at.world = false;
        // A rect at (100, 40) of 200 by 50 with inside (0.5, 0.5) gives the point (200, 65).
        e.at.value = {rect.x + rect.width * e.at.inside.x, rect.y + rect.height * e.at.inside.y};
        return true;
    }
    WaitedTooLong(
        e, _dueSince, now,
        shown > 1 ? "one control '" + e.at.control + "' (" + std::to_string(shown) + " are shown)"
                  : "the control '" + e.at.control + "' to show and stand still");
    return false;
}

void ScriptedInput::Emit(double now, std::vector<RawInputEvent>& out) {
    using K = RawInputEvent::Kind;
    // Drags under way move first: they started in an earlier frame.
    for (size_t i = 0; i < _drags.size();) {
        ActiveDrag& d = _drags[i];
        // A drag with duration 0 counts as finished at once, which also avoids dividing by zero.
        // Its end still comes one Emit after its press, since new drags are added below this loop.
        double t = d.event.duration > 0 ? (now - d.start) / d.event.duration : 1;
        if (t < 1 - EPSILON) {
            // Both ends are mapped anew in each frame, so a drag between world points stays on
            // them while the camera moves.
            Vector2 from = ToScreen(d.event.at), to = ToScreen(d.event.to);
            out.push_back(Pointer(K::PointerMove, d.event.pointerId,
                                  Vector2::Lerp(from, to, static_cast<float>(t))));
            ++i;
            continue;
        }
        Vector2 to = ToScreen(d.event.to);
        // The move to the exact end goes before the release, as the last step between may have
        // stopped short of it.
        out.push_back(Pointer(K::PointerMove, d.event.pointerId, to));
        out.push_back(Pointer(K::PointerUp, d.event.pointerId, to));
        // The next drag slides into this slot, so i stays put. The reference d must not be used
        // after this.
        _drags.erase(_drags.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (_delivered < 0) _delivered = now;  // "after" the first event counts from here
    // Several events may go in one frame, but the first that is not ready holds back all those
    // behind it, which keeps the order.
    while (!_stopped && _next < _events.size()) {
        Event& e = _events[_next];
        if (!Due(e, now)) break;
        if (!e.at.control.empty() && !Aim(e, now)) break;
        Deliver(e, out);
        // The drag counts from its due instant, not from this frame: due at 1.0 with duration 0.2
        // and delivered at 1.01, it is halfway at 1.1.
        if (e.kind == Kind::Drag) _drags.push_back({e, _dueAt});
        ++_next;
        _delivered = now;
        // The next event starts afresh: a trace line from before this delivery does not count for
        // it, so an event with "until" cannot go out in the same pass as the one before it.
        _seen = _dueSince = -1;
    }
}

void ScriptedInput::Deliver(const Event& e, std::vector<RawInputEvent>& out) {
    using K = RawInputEvent::Kind;
    Vector2 at = ToScreen(e.at);
    RawInputEvent r;
    r.scripted = true;
    // Presses carry the exact due instant, so their timing does not depend on where the frames
    // fall.
    auto press = [&] {
        RawInputEvent p = Pointer(K::PointerDown, e.pointerId, at);
        p.scriptTime = _dueAt;
        return p;
    };
    switch (e.kind) {
        // Both halves go out in one frame; the input system holds the release back to the next, so
        // the press is seen held.
        case Kind::Tap:
            out.push_back(press());
            out.push_back(Pointer(K::PointerUp, e.pointerId, at));
            break;
        case Kind::Down:
            out.push_back(press());
            break;
        case Kind::Up:
            out.push_back(Pointer(K::PointerUp, e.pointerId, at));
            break;
        case Kind::Move:
            out.push_back(Pointer(K::PointerMove, e.pointerId, at));
            break;
        // Only the press goes out here. Emit makes the moves and the release from the entry it
        // adds to _drags.
        case Kind::Drag:
            out.push_back(press());
            break;
        // The same record is pushed twice, as down and then up; push_back copies it, so changing
        // the kind in between leaves the first one alone.
        case Kind::Key:
            r.kind = K::KeyDown;
            r.key = e.key;
            out.push_back(r);
            r.kind = K::KeyUp;
            out.push_back(r);
            break;
        case Kind::Stall:
            r.kind = K::Stall;
            r.seconds = e.duration;
            out.push_back(r);
            break;
        case Kind::Focus:
        case Kind::Pause:
            r.kind = e.kind == Kind::Focus ? K::Focus : K::Pause;
            r.value = e.value;
            out.push_back(r);
            break;
    }
}

}  // namespace engine
