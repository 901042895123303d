/*
 * Reads animation clips from JSON and keeps their events in time order and their length up to
 * date. Reflect registers one reader and one copier per field; the readers fill the clip's lists,
 * and OnAfterLoad then sorts the events and derives the length. Clips built in code go through
 * AddTrack and AddEvent, which do the same upkeep on each call. Bad content is reported to the
 * LoadContext and reading goes on with the next element or field, so one load can report several
 * mistakes.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Content.h"
#include "engine/core/InputFile.h"

namespace engine {

RONDO_REGISTER(AnimationClip);

namespace {

// Pairs the spelling used in content with its enum value.
struct PropertyName {
    const char* name;
    AnimatedProperty property;
};
// A new property needs an entry here, its channels in ChannelNames if it has curves, and its name
// in the error text of ReadTrack, which repeats this list by hand.
constexpr PropertyName PROPERTIES[] = {
    {"position", AnimatedProperty::Position}, {"rotation", AnimatedProperty::Rotation},
    {"scale", AnimatedProperty::Scale},       {"color", AnimatedProperty::Color},
    {"alpha", AnimatedProperty::Alpha},       {"sprite", AnimatedProperty::Sprite},
    {"active", AnimatedProperty::Active},     {"enabled", AnimatedProperty::Enabled},
};

// The channel names a property accepts, in the order of AnimationTrack::channels.
std::vector<const char*> ChannelNames(AnimatedProperty p) {
    // A name's position in the result is its index in the track's channels array, so "b" of a
    // colour is channel 2. That array holds four curves, which is the most a property can list.
    switch (p) {
        case AnimatedProperty::Position:
        case AnimatedProperty::Rotation:
        case AnimatedProperty::Scale:
            return {"x", "y", "z"};
        case AnimatedProperty::Color:
            return {"r", "g", "b", "a"};
        case AnimatedProperty::Alpha:
            return {"curve"};
        // Sprite, active and enabled tracks have no curves; their data comes from "keys". With an
        // empty list, any curve name on them is reported as unknown.
        default:
            return {};
    }
}

// Reads [[time, value], ...] for flag and sprite tracks.
template <class V, class ReadValue>
void ReadStepped(std::vector<std::pair<float, V>>& out, const Json& j, LoadContext& ctx,
                 ReadValue readValue) {
    if (!j.is_array()) return ctx.Error("expected a list of [time, value], got " + JsonExcerpt(j));
    for (size_t i = 0; i < j.size(); ++i) {
        FieldIndexScope scope(ctx, i);
        const Json& k = j[i];
        // The size is tested before k[0] is read, so a short list never gets indexed.
        if (!k.is_array() || k.size() != 2 || !k[0].is_number()) {
            ctx.Error("expected [time, value], got " + JsonExcerpt(k));
            continue;
        }
        V value{};
        // A value that cannot be read drops only its own key; the others are kept.
        if (!readValue(value, k[1])) continue;
        out.emplace_back(k[0].get<float>(), std::move(value));
    }
    // SteppedIndex stops at the first later key, so it needs this order. The sort is stable, so of
    // two keys at the same time the one written last wins.
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.first < b.first; });
}

void ReadTrack(AnimationTrack& track, const Json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("property") || !j["property"].is_string())
        return ctx.Error("a track needs {\"property\": name, ...}, got " + JsonExcerpt(j));
    std::string prop = j["property"].get<std::string>();
    auto named = std::find_if(std::begin(PROPERTIES), std::end(PROPERTIES),
                              [&](const PropertyName& p) { return prop == p.name; });
    if (named == std::end(PROPERTIES))
        return ctx.Error("unknown property '" + prop +
                         "' (position, rotation, scale, color, alpha, sprite, active, enabled)");
    // Settled before the loop, because the meaning of "keys" and the valid channel names depend on
    // it and the fields may come in any order.
    track.property = named->property;
    std::vector<const char*> channels = ChannelNames(track.property);
    bool any = false;
    for (auto& [key, value] : j.items()) {
        // The key is appended to the field name so that errors name the exact field, and the old
        // length is restored at the end of each pass. A continue or return inside the loop would
        // leave the suffix behind.
        size_t saved = ctx.fieldName.size();
        ctx.fieldName += "." + key;
        // Already handled above; the empty branch keeps it from being reported as an unknown
        // field.
        if (key == "property") {
        } else if (key == "path") {
            if (value.is_string())
                track.path = value.get<std::string>();
            else
                ctx.Error("expected a child path string, got " + JsonExcerpt(value));
        } else if (key == "component") {
            const TypeInfo* type =
                value.is_string() ? TypeRegistry::Find(value.get<std::string>()) : nullptr;
            if (!type)
                ctx.Error("unknown component type " + JsonExcerpt(value));
            else
                track.component = type;
        } else if (key == "keys" && (track.property == AnimatedProperty::Active ||
                                     track.property == AnimatedProperty::Enabled)) {
            // Numbers count as flags too: 0.5 and above is true, 0.49 is false. The comma
            // expression reports the error and returns false, which makes ReadStepped skip the
            // key.
            ReadStepped(track.flags, value, ctx, [&](bool& b, const Json& v) {
                if (v.is_boolean())
                    b = v.get<bool>();
                else if (v.is_number())
                    b = v.get<float>() >= 0.5f;
                else
                    return ctx.Error("expected true or false, got " + JsonExcerpt(v)), false;
                return true;
            });
            any = true;
        } else if (key == "keys" && track.property == AnimatedProperty::Sprite) {
            ReadStepped(track.sprites, value, ctx, [&](std::shared_ptr<Asset>& s, const Json& v) {
                // Null is a valid value: the key stays, with an empty pointer as its sprite.
                if (v.is_null()) return true;
                s = LoadAssetForField(v, ctx, nullptr);
                return s != nullptr;
            });
            any = true;
        } else {
            // The init capture gives the lambda its own name for key, since capturing a structured
            // binding directly is not allowed before C++20.
            auto ch = std::find_if(channels.begin(), channels.end(),
                                   [&k = key](const char* c) { return k == c; });
            if (ch == channels.end()) {
                ctx.Error("unknown field for a " + prop + " track");
            } else {
                // The offset into the names is the channel index: "y" of a position track fills
                // channels[1].
                ReadAnimationCurve(track.channels[ch - channels.begin()], value, ctx);
                any = true;
            }
        }
        ctx.fieldName.resize(saved);
    }
    if (!any) ctx.Error("the " + prop + " track animates nothing");
    // Checked after the loop, when "component" has been seen wherever it stood. The type must
    // derive from Behaviour, while other properties may leave the component out.
    if (track.property == AnimatedProperty::Enabled) {
        if (!track.component)
            ctx.Error("an enabled track needs \"component\"");
        else if (!track.component->IsA(Behaviour::StaticType()))
            ctx.Error(track.component->name + " has no enabled flag");
    }
}

void ReadEvent(AnimationEvent& e, const Json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("time") || !j["time"].is_number() ||
        !j.contains("operation") || !j["operation"].is_string())
        return ctx.Error("expected {\"time\": seconds, \"operation\": name, \"arg\": value}, got " +
                         JsonExcerpt(j));
    e.time = j["time"].get<float>();
    e.operation = j["operation"].get<std::string>();
    for (auto& [key, a] : j.items()) {
        if (key == "time" || key == "operation") continue;
        if (key != "arg") {
            ctx.Error("unknown event field '" + key + "'");
            continue;
        }
        // Integers are tested before numbers in general, because is_number is true for both: 2 is
        // stored as an int, 2.5 as a float.
        if (a.is_boolean())
            e.arg = a.get<bool>();
        else if (a.is_number_integer())
            e.arg = a.get<int>();
        else if (a.is_number())
            e.arg = a.get<float>();
        else if (a.is_string())
            e.arg = a.get<std::string>();
        else
            ctx.Error("an event argument is a number, true/false or a string, got " +
                      JsonExcerpt(a));
    }
}

// Builds the reader and copier for one list field. The name is captured as a pointer, so it must
// outlive the field, as a string literal does.
template <class T, class ReadOne>
FieldInfo ListField(const char* name, ReadOne readOne, std::vector<T>& (*access)(AnimationClip&)) {
    FieldInfo f;
    f.name = name;
    f.read = [name, readOne, access](Object& o, const Json& j, LoadContext& ctx) {
        auto& list = access(static_cast<AnimationClip&>(o));
        if (!j.is_array())
            return ctx.Error(std::string("expected a list of ") + name + ", got " + JsonExcerpt(j));
        for (size_t i = 0; i < j.size(); ++i) {
            FieldIndexScope scope(ctx, i);
            // A fresh item per element, so nothing carries over from the one before. It is
            // appended even when its reader reported an error, with whatever was read by then.
            T item;
            readOne(item, j[i], ctx);
            list.push_back(std::move(item));
        }
    };
    f.copy = [access](Object& dst, const Object& src) {
        // The accessor takes a non-const clip, hence the cast; the source is only read. The
        // assignment copies the elements, but sprite assets stay shared through their pointers.
        auto& from = const_cast<AnimationClip&>(static_cast<const AnimationClip&>(src));
        access(static_cast<AnimationClip&>(dst)) = access(from);
    };
    return f;
}

}  // namespace

// Hands the private lists to ListField as plain function pointers. It stands outside the unnamed
// namespace because the header befriends engine::AnimationClipAccess, and a type inside would be a
// different one.
struct AnimationClipAccess {
    static std::vector<AnimationTrack>& Tracks(AnimationClip& c) { return c._tracks; }
    static std::vector<AnimationEvent>& Events(AnimationClip& c) { return c._events; }
};

AnimationTrack& AnimationClip::AddTrack(AnimationTrack track) {
    _tracks.push_back(std::move(track));
    // The length reflects the keys the track has now; keys added later through the returned
    // reference are not included until the next recomputation. That reference is valid only until
    // another track is added.
    RecomputeLength();
    return _tracks.back();
}

void AnimationClip::AddEvent(AnimationEvent event) {
    // upper_bound places the event after those with the same time, so equal times keep the order
    // in which they were added.
    auto at = std::upper_bound(_events.begin(), _events.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    _events.insert(at, std::move(event));
    RecomputeLength();
}

void AnimationClip::OnAfterLoad() {
    // The reader appends events in file order. The stable sort leaves events that share a time in
    // that order.
    std::stable_sort(
        _events.begin(), _events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    RecomputeLength();
}

void AnimationClip::RecomputeLength() {
    // A length that was set explicitly wins, even when keys or events lie beyond it.
    if (_authoredLength) return;
    float end = 0;
    for (auto& t : _tracks) {
        for (auto& c : t.channels) end = std::max(end, c.LastKeyTime());
        // back() is the latest key only if the list is sorted. ReadStepped ensures that for loaded
        // tracks; tracks built in code must arrive sorted.
        if (!t.flags.empty()) end = std::max(end, t.flags.back().first);
        if (!t.sprites.empty()) end = std::max(end, t.sprites.back().first);
    }
    for (auto& e : _events) end = std::max(end, e.time);
    // The latest time of any kind counts: a curve ending at 0.4, a flag at 0.5 and an event at 0.3
    // give 0.5. A clip with no tracks or events gets 0.
    _length = end;
}

void AnimationClip::Reflect(TypeBuilder& t) {
    FieldInfo length;
    length.name = "length";
    length.read = [](Object& o, const Json& j, LoadContext& ctx) {
        auto& clip = static_cast<AnimationClip&>(o);
        if (!j.is_number() || !std::isfinite(j.get<double>()) || j.get<double>() < 0)
            return ctx.Error("expected a length in seconds (0 or more), got " + JsonExcerpt(j));
        // SetLength also marks the length as authored, so the recomputation in OnAfterLoad leaves
        // it alone.
        clip.SetLength(j.get<float>());
    };
    length.copy = [](Object& dst, const Object& src) {
        auto& d = static_cast<AnimationClip&>(dst);
        auto& s = static_cast<const AnimationClip&>(src);
        // Both members are copied directly. SetLength would turn a derived length into an authored
        // one, and the copy would then stop following its keys.
        d._length = s._length;
        d._authoredLength = s._authoredLength;
    };
    t.Custom(std::move(length));
    t.Custom(ListField<AnimationTrack>("tracks", ReadTrack, &AnimationClipAccess::Tracks));
    t.Custom(ListField<AnimationEvent>("events", ReadEvent, &AnimationClipAccess::Events));
}

}  // namespace engine
