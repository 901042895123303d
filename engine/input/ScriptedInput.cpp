#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/input/ScreenMapping.h"

namespace engine {

using Json = nlohmann::json;

// Points beyond this are surely a slip; they would reach the cameras as infinities.
constexpr double MAX_COORDINATE = 1e6;

// Reads one event: each kind reads its own fields. A fault is reported with the file, the
// event's index and the field, and the event is skipped.
class ScriptedInput::Reader {
public:
    Reader(const std::string& file, size_t index, const Json& j)
        : _file(file), _index(index), _j(j) {}

    bool Fail(const std::string& field, const std::string& message) const {
        Debug::LogError(_file + ": event " + std::to_string(_index) + ", field '" + field +
                        "': " + message);
        return false;
    }
    std::string Got(const char* field) const {
        return _j.contains(field) ? JsonExcerpt(_j[field]) : "nothing";
    }

    bool Read(Event& e) const {
        if (!_j.is_object()) return Fail("(event)", "expected an object, got " + JsonExcerpt(_j));
        static const char* FIELDS[] = {"time", "kind",     "world", "screen", "object",
                                       "to",   "duration", "key",   "value",  "pointer"};
        bool ok = true;
        for (auto& [key, value] : _j.items())
            if (std::none_of(std::begin(FIELDS), std::end(FIELDS),
                             [&k = key](const char* f) { return k == f; }))
                ok = Fail(key, "unknown field");
        if (!ok || !Seconds("time", "expected seconds >= 0", e.time)) return false;

        struct KindEntry {
            const char* name;
            Kind kind;
            bool (Reader::*read)(Event&) const;
        };
        static const KindEntry KINDS[] = {{"tap", Kind::Tap, &Reader::PointerEvent},
                                          {"down", Kind::Down, &Reader::PointerEvent},
                                          {"up", Kind::Up, &Reader::PointerEvent},
                                          {"move", Kind::Move, &Reader::PointerEvent},
                                          {"drag", Kind::Drag, &Reader::DragEvent},
                                          {"key", Kind::Key, &Reader::KeyEvent},
                                          {"focus", Kind::Focus, &Reader::SwitchEvent},
                                          {"pause", Kind::Pause, &Reader::SwitchEvent},
                                          {"stall", Kind::Stall, &Reader::StallEvent}};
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
    bool Seconds(const char* field, const char* expected, double& out) const {
        if (!_j.contains(field) || !_j[field].is_number() || !(_j[field].get<double>() >= 0))
            return Fail(field, std::string(expected) + ", got " + Got(field));
        out = _j[field].get<double>();
        return true;
    }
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
        int given = _j.contains("world") + _j.contains("screen") + _j.contains("object");
        if (given != 1)
            return Fail(
                "world",
                "expected one of \"world\": [x, y], \"screen\": [x, y] or \"object\": NAME");
        e.at.world = !_j.contains("screen");
        if (_j.contains("object")) {
            if (!_j["object"].is_string() || _j["object"].get<std::string>().empty())
                return Fail("object", "expected the name of an object, got " + Got("object"));
            e.at.object = _j["object"].get<std::string>();
        } else if (!Vec(e.at.world ? "world" : "screen", e.at.value)) {
            return false;
        }
        if (_j.contains("pointer")) {
            const Json& p = _j["pointer"];
            if (!p.is_number_integer() || p.get<int64_t>() < -1 || p.get<int64_t>() > MAX_TOUCH)
                return Fail("pointer", "expected -1 (the mouse) or a touch number from 0 to " +
                                           std::to_string(MAX_TOUCH) + ", got " + JsonExcerpt(p));
            e.pointerId = p.get<int>();
        }
        return true;
    }
    // drag: the pointer's fields, where it ends and how long it takes.
    bool DragEvent(Event& e) const {
        if (!PointerEvent(e)) return false;
        e.to.world = e.at.world;
        if (!_j.contains("to")) return Fail("to", "a drag needs the point it ends at");
        return Vec("to", e.to.value) && Seconds("duration", "expected seconds >= 0", e.duration);
    }
    bool KeyEvent(Event& e) const {
        std::string key =
            _j.contains("key") && _j["key"].is_string() ? _j["key"].get<std::string>() : "";
        if (key == "f12") {  // the screenshot key
            e.key = KeyCode::F12;
            return true;
        }
        if (key != "escape" && key != "back")
            return Fail("key", "expected \"escape\", \"back\" or \"f12\", got " + Got("key"));
        e.key = KeyCode::Escape;
        return true;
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
        if (!d || !d->is_number() || !(d->get<double>() > 0) || d->get<double>() > 10)
            return Fail("duration", "a stall lasts more than 0 and at most 10 seconds");
        e.duration = d->get<double>();
        return true;
    }

    static constexpr int64_t MAX_TOUCH = 63;
    const std::string& _file;
    size_t _index;
    const Json& _j;
};

bool ScriptedInput::Load(const std::string& path) {
    std::string text, error;
    if (!ReadInputFile(path, text, error)) {
        Debug::LogError("Input script '" + path + "' could not be read: " + error);
        return false;
    }
    return Parse(text, path);
}

bool ScriptedInput::Parse(const std::string& text, const std::string& file) {
    _events.clear();
    _drags.clear();
    _next = 0;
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
    std::stable_sort(_events.begin(), _events.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    return true;
}

Vector2 ScriptedInput::ToScreen(const Point& p) {
    if (!p.world) return p.value;
    Vector3 at{p.value.x, p.value.y, 0};
    if (!p.object.empty()) {
        GameObject* go = GameObject::Find(p.object);
        if (!go) {
            Debug::LogWarning("Scripted input: no object '" + p.object + "' to point at");
            return {-1, -1};
        }
        at = go->transform().position();
    }
    return ScreenMapping::Main().WorldToScreenPoint(at);
}

RawInputEvent ScriptedInput::Pointer(RawInputEvent::Kind kind, int pointerId, Vector2 screen) {
    RawInputEvent r;
    r.kind = kind;
    r.pointerId = pointerId;
    r.screen = screen;
    r.scripted = true;
    return r;
}

void ScriptedInput::Emit(double now, std::vector<RawInputEvent>& out) {
    using K = RawInputEvent::Kind;
    // Frame times add up in steps; an event at exactly a frame's time belongs to that frame.
    constexpr double EPSILON = 1e-9;
    // Drags under way move first: they started in an earlier frame.
    for (size_t i = 0; i < _drags.size();) {
        ActiveDrag& d = _drags[i];
        double t = d.event.duration > 0 ? (now - d.start) / d.event.duration : 1;
        if (t < 1 - EPSILON) {
            Vector2 from = ToScreen(d.event.at), to = ToScreen(d.event.to);
            out.push_back(Pointer(K::PointerMove, d.event.pointerId,
                                  Vector2::Lerp(from, to, static_cast<float>(t))));
            ++i;
            continue;
        }
        Vector2 to = ToScreen(d.event.to);
        out.push_back(Pointer(K::PointerMove, d.event.pointerId, to));
        out.push_back(Pointer(K::PointerUp, d.event.pointerId, to));
        _drags.erase(_drags.begin() + static_cast<std::ptrdiff_t>(i));
    }
    while (_next < _events.size() && _events[_next].time <= now + EPSILON) {
        const Event& e = _events[_next++];
        Vector2 at = ToScreen(e.at);
        RawInputEvent r;
        r.scripted = true;
        auto press = [&] {
            RawInputEvent p = Pointer(K::PointerDown, e.pointerId, at);
            p.scriptTime = e.time;
            return p;
        };
        switch (e.kind) {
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
            case Kind::Drag:
                out.push_back(press());
                _drags.push_back({e, e.time});
                break;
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
}

}  // namespace engine
