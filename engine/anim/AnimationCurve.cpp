/*
 * Evaluates float curves made of timed keys and builds them from code or JSON. ReadAnimationCurve
 * picks the content form: key lists pass through ReadKeyList, which sorts them and fills in
 * missing tangents, while the short forms read plain numbers and call the static builders. The
 * constructor sorts and AddKey inserts in place, because the binary search in Evaluate needs keys
 * ordered by time. Readers report the first problem to the LoadContext and return false; the
 * caller's curve is assigned only on success.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Content.h"
#include "engine/core/InputFile.h"

namespace engine {

namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

// Cubic between two keys. Tangents are value per unit of time, so they are scaled by dt to suit s,
// which runs from 0 to 1. For keys (0, 0) and (2, 10) at time 0.5, s is 0.25: flat tangents give
// 1.5625, and tangents of 5 give 2.5, exactly the straight line.
float Hermite(const Keyframe& a, const Keyframe& b, float time) {
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (time - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

float Slope(const Keyframe& a, const Keyframe& b) {
    float dt = b.time - a.time;
    return dt > 0 ? (b.value - a.value) / dt : 0.0f;
}

// The flags tell an omitted tangent from an explicit 0, which is a valid flat tangent and must not
// be replaced by a slope.
struct ParsedKey {
    Keyframe key;
    bool hasIn = false, hasOut = false;
};

bool ReadNumber(const Json& j, const char* what, float& out, LoadContext& ctx) {
    if (!j.is_number()) {
        ctx.Error(std::string(what) + " must be a number, got " + JsonExcerpt(j));
        return false;
    }
    out = j.get<float>();
    // Tested after the conversion, so that a JSON number that became infinite as a float is
    // refused too.
    if (!std::isfinite(out)) {
        ctx.Error(std::string(what) + " must be finite");
        return false;
    }
    return true;
}

bool ReadKey(const Json& j, ParsedKey& out, LoadContext& ctx) {
    if (j.is_array()) {
        // The array form takes both tangents or neither; only the object form can give just one.
        if (j.size() != 2 && j.size() != 4) {
            ctx.Error("a key is [time, value] or [time, value, inTangent, outTangent], got " +
                      JsonExcerpt(j));
            return false;
        }
        bool ok = ReadNumber(j[0], "time", out.key.time, ctx) &&
                  ReadNumber(j[1], "value", out.key.value, ctx);
        if (ok && j.size() == 4) {
            ok = ReadNumber(j[2], "inTangent", out.key.inTangent, ctx) &&
                 ReadNumber(j[3], "outTangent", out.key.outTangent, ctx);
            out.hasIn = out.hasOut = ok;
        }
        return ok;
    }
    if (!j.is_object() || !j.contains("time") || !j.contains("value")) {
        ctx.Error("a key needs a time and a value, got " + JsonExcerpt(j));
        return false;
    }
    for (auto& [name, value] : j.items()) {
        bool ok = true;
        if (name == "time")
            ok = ReadNumber(value, "time", out.key.time, ctx);
        else if (name == "value")
            ok = ReadNumber(value, "value", out.key.value, ctx);
        else if (name == "inTangent")
            ok = out.hasIn = ReadNumber(value, "inTangent", out.key.inTangent, ctx);
        else if (name == "outTangent")
            ok = out.hasOut = ReadNumber(value, "outTangent", out.key.outTangent, ctx);
        else {
            ctx.Error("unknown key field '" + name + "'");
            ok = false;
        }
        if (!ok) return false;
    }
    return true;
}

// `out` must have room for `count` floats. On failure it may be partly filled, so callers use it
// only after true.
bool ReadFactory(const Json& args, size_t count, const char* form, float* out, LoadContext& ctx) {
    if (!args.is_array() || args.size() != count) {
        ctx.Error(std::string("\"") + form + "\" expects " + std::to_string(count) +
                  " numbers, got " + JsonExcerpt(args));
        return false;
    }
    for (size_t i = 0; i < count; ++i)
        if (!ReadNumber(args[i], form, out[i], ctx)) return false;
    return true;
}

bool ReadKeyList(AnimationCurve& curve, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.Error("expected a list of keys, got " + JsonExcerpt(j));
        return false;
    }
    std::vector<ParsedKey> parsed(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        FieldIndexScope scope(ctx, i);
        if (!ReadKey(j[i], parsed[i], ctx)) return false;
    }
    // Sorting comes before the tangents, since those depend on the neighbours in time, not in the
    // written order.
    std::stable_sort(parsed.begin(), parsed.end(), [](const ParsedKey& a, const ParsedKey& b) {
        return a.key.time < b.key.time;
    });
    // For [0, 0], [1, 2], [3, 2] the middle key gets an inTangent of 2 and an outTangent of 0. The
    // outermost tangents have no neighbour and become 0.
    for (size_t i = 0; i < parsed.size(); ++i) {
        ParsedKey& p = parsed[i];
        if (!p.hasIn) p.key.inTangent = i > 0 ? Slope(parsed[i - 1].key, p.key) : 0.0f;
        if (!p.hasOut)
            p.key.outTangent = i + 1 < parsed.size() ? Slope(p.key, parsed[i + 1].key) : 0.0f;
    }
    std::vector<Keyframe> keys;
    keys.reserve(parsed.size());
    for (auto& p : parsed) keys.push_back(p.key);
    curve = AnimationCurve(std::move(keys));
    return true;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    // Stable, so keys sharing a time keep their given order; between other keys such a pair acts
    // as a step from the first value to the second.
    std::stable_sort(_keys.begin(), _keys.end(), ByTime);
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    if (time <= _keys.front().time) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    // For a time strictly between the first and last key, `next` is the first later key and always
    // has a predecessor, so both neighbours exist.
    auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    return Hermite(*(next - 1), *next, time);
}

// Times are matched exactly. An insertion moves the indices of all later keys up by one.
int AnimationCurve::AddKey(Keyframe key) {
    auto at = std::lower_bound(_keys.begin(), _keys.end(), key, ByTime);
    if (at != _keys.end() && at->time == key.time) {
        *at = key;
    } else {
        at = _keys.insert(at, key);
    }
    return static_cast<int>(at - _keys.begin());
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    // A single key avoids dividing by zero below; valueEnd is then dropped.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve(
        {Keyframe(timeStart, valueStart, 0, slope), Keyframe(timeEnd, valueEnd, slope, 0)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    // Keyframe's default tangents of 0 make the ease: from 0 to 1, a quarter of the way gives
    // 0.15625.
    return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

bool ReadAnimationCurve(AnimationCurve& curve, const Json& j, LoadContext& ctx) {
    if (j.is_array()) return ReadKeyList(curve, j, ctx);
    if (!j.is_object() || j.size() != 1) {
        ctx.Error(
            "expected a list of keys or one of {\"keys\"|\"linear\"|\"easeInOut\"|\"constant\": "
            "...}, got " +
            JsonExcerpt(j));
        return false;
    }
    const std::string& form = j.begin().key();
    const Json& args = j.begin().value();
    float f[4] = {};
    if (form == "keys") return ReadKeyList(curve, args, ctx);
    if (form == "linear" && ReadFactory(args, 4, "linear", f, ctx)) {
        curve = AnimationCurve::Linear(f[0], f[1], f[2], f[3]);
        return true;
    }
    if (form == "easeInOut" && ReadFactory(args, 4, "easeInOut", f, ctx)) {
        curve = AnimationCurve::EaseInOut(f[0], f[1], f[2], f[3]);
        return true;
    }
    if (form == "constant" && ReadFactory(args, 3, "constant", f, ctx)) {
        curve = AnimationCurve::Constant(f[0], f[1], f[2]);
        return true;
    }
    // A known form arrives here only after ReadFactory has reported its error, so only an unknown
    // name needs a message.
    if (form != "linear" && form != "easeInOut" && form != "constant")
        ctx.Error("unknown curve form '" + form + "'");
    return false;
}

}  // namespace engine
