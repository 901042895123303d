#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/input/ScreenMapping.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Reports one bad event and tells the caller to skip it.
class EventReader {
public:
    EventReader(const std::string& file, size_t index) : _file(file), _index(index) {}
    bool Fail(const std::string& field, const std::string& message) {
        Debug::LogError(_file + ": event " + std::to_string(_index) + ", field '" + field +
                        "': " + message);
        return false;
    }
    bool Vec(const Json& j, const char* field, Vector2& out) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            return Fail(field, "expected [x, y], got " + j.dump());
        out = {j[0].get<float>(), j[1].get<float>()};
        return true;
    }

private:
    const std::string& _file;
    size_t _index;
};

}  // namespace

bool ScriptedInput::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogError("Input script '" + path + "' could not be read");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

bool ScriptedInput::Parse(const std::string& text, const std::string& file) {
    _events.clear();
    _drags.clear();
    _next = 0;
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_array()) {
        Debug::LogError(file + ": expected a JSON list of input events");
        return false;
    }
    static const std::pair<const char*, Kind> KINDS[] = {
        {"tap", Kind::Tap},   {"down", Kind::Down}, {"up", Kind::Up},       {"move", Kind::Move},
        {"drag", Kind::Drag}, {"key", Kind::Key},   {"focus", Kind::Focus}, {"pause", Kind::Pause}};
    static const char* FIELDS[] = {"time",     "kind", "world", "screen", "to",
                                   "duration", "key",  "value", "pointer"};

    for (size_t i = 0; i < root.size(); ++i) {
        const Json& j = root[i];
        EventReader r(file, i);
        if (!j.is_object()) {
            r.Fail("(event)", "expected an object, got " + j.dump());
            continue;
        }
        bool ok = true;
        for (auto& [key, value] : j.items())
            if (std::none_of(std::begin(FIELDS), std::end(FIELDS),
                             [&k = key](const char* f) { return k == f; }))
                ok = r.Fail(key, "unknown field");
        if (!ok) continue;

        Event e;
        if (!j.contains("time") || !j["time"].is_number() || j["time"].get<double>() < 0) {
            r.Fail("time", "expected seconds >= 0, got " +
                               (j.contains("time") ? j["time"].dump() : "nothing"));
            continue;
        }
        e.time = j["time"].get<double>();
        std::string kind =
            j.contains("kind") && j["kind"].is_string() ? j["kind"].get<std::string>() : "";
        auto found = std::find_if(std::begin(KINDS), std::end(KINDS),
                                  [&](auto& k) { return kind == k.first; });
        if (found == std::end(KINDS)) {
            r.Fail("kind", "expected tap, down, up, move, drag, key, focus or pause, got " +
                               (j.contains("kind") ? j["kind"].dump() : "nothing"));
            continue;
        }
        e.kind = found->second;

        bool pointer = e.kind == Kind::Tap || e.kind == Kind::Down || e.kind == Kind::Up ||
                       e.kind == Kind::Move || e.kind == Kind::Drag;
        if (pointer) {
            if (j.contains("world") == j.contains("screen")) {
                r.Fail("world", "expected one of \"world\": [x, y] or \"screen\": [x, y]");
                continue;
            }
            e.at.world = j.contains("world");
            if (!r.Vec(j[e.at.world ? "world" : "screen"], e.at.world ? "world" : "screen",
                       e.at.value))
                continue;
            if (j.contains("pointer")) {
                if (!j["pointer"].is_number_integer() || j["pointer"].get<int>() < -1) {
                    r.Fail("pointer", "expected -1 (the mouse) or a touch number >= 0, got " +
                                          j["pointer"].dump());
                    continue;
                }
                e.pointerId = j["pointer"].get<int>();
            }
        }
        if (e.kind == Kind::Drag) {
            e.to.world = e.at.world;
            if (!j.contains("to")) {
                r.Fail("to", "a drag needs the point it ends at");
                continue;
            }
            if (!r.Vec(j["to"], "to", e.to.value)) continue;
            if (!j.contains("duration") || !j["duration"].is_number() ||
                j["duration"].get<double>() < 0) {
                r.Fail("duration", "expected seconds >= 0");
                continue;
            }
            e.duration = j["duration"].get<double>();
        }
        if (e.kind == Kind::Key) {
            std::string key =
                j.contains("key") && j["key"].is_string() ? j["key"].get<std::string>() : "";
            if (key != "escape" && key != "back") {
                r.Fail("key", "expected \"escape\" or \"back\", got " +
                                  (j.contains("key") ? j["key"].dump() : "nothing"));
                continue;
            }
            e.key = KeyCode::Escape;
        }
        if (e.kind == Kind::Focus || e.kind == Kind::Pause) {
            if (!j.contains("value") || !j["value"].is_boolean()) {
                r.Fail("value", "expected true or false");
                continue;
            }
            e.value = j["value"].get<bool>();
        }
        _events.push_back(e);
    }
    std::stable_sort(_events.begin(), _events.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    return true;
}

Vector2 ScriptedInput::ToScreen(const Point& p) {
    if (!p.world) return p.value;
    return ScreenMapping::Main().WorldToScreenPoint({p.value.x, p.value.y, 0});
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
        switch (e.kind) {
            case Kind::Tap:
                out.push_back(Pointer(K::PointerDown, e.pointerId, at));
                out.push_back(Pointer(K::PointerUp, e.pointerId, at));
                break;
            case Kind::Down:
                out.push_back(Pointer(K::PointerDown, e.pointerId, at));
                break;
            case Kind::Up:
                out.push_back(Pointer(K::PointerUp, e.pointerId, at));
                break;
            case Kind::Move:
                out.push_back(Pointer(K::PointerMove, e.pointerId, at));
                break;
            case Kind::Drag:
                out.push_back(Pointer(K::PointerDown, e.pointerId, at));
                _drags.push_back({e, e.time});
                break;
            case Kind::Key:
                r.kind = K::KeyDown;
                r.key = e.key;
                out.push_back(r);
                r.kind = K::KeyUp;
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
