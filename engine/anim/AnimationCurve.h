#pragma once
// A keyframed float curve: Hermite segments between keys, flat before the first key and after
// the last. Used by clips for every animated channel and by game components for authored
// motion (bounces, scaling, rises).
//
// Content forms (any component field of this type):
//   [[t, v], [t, v, inTangent, outTangent], {"time": t, "value": v, "inTangent": a, "outTangent":
//   b}]
//   {"keys": [...]}   {"linear": [t0, v0, t1, v1]}   {"easeInOut": [t0, v0, t1, v1]}
//   {"constant": [t0, t1, v]}
// A key given without tangents gets the slopes of the straight lines to its neighbours, so a
// list of bare [t, v] pairs is a piecewise-linear curve.

#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v, float in = 0, float out = 0)
        : time(t), value(v), inTangent(in), outTangent(out) {}
    constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // The value at `time`; 0 for a curve without keys. Allocates nothing.
    float Evaluate(float time) const;

    // Inserts a key in time order; a key at an existing time replaces it. Returns its index.
    int AddKey(Keyframe key);
    const std::vector<Keyframe>& keys() const { return _keys; }
    int length() const { return static_cast<int>(_keys.size()); }
    bool empty() const { return _keys.empty(); }
    // Time of the last key; 0 without keys.
    float LastKeyTime() const { return _keys.empty() ? 0.0f : _keys.back().time; }
    float FirstKeyTime() const { return _keys.empty() ? 0.0f : _keys.front().time; }

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // A flat line at `value` from t0 to t1.
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    // A smooth start and stop from (t0, v0) to (t1, v1): flat tangents at both ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> _keys;
};

// Reads one of the content forms above; errors name the field, the curve keeps its defaults.
bool ReadAnimationCurve(AnimationCurve& curve, const Json& j, LoadContext& ctx);

template <>
struct FieldTraits<AnimationCurve> {
    static constexpr bool HAS_REFS = false;
    static void Read(AnimationCurve& c, const Json& j, LoadContext& ctx) {
        ReadAnimationCurve(c, j, ctx);
    }
};

}  // namespace engine
