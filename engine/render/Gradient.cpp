/*
 * Evaluates, edits, compares and loads a gradient whose colour and alpha run on separate key
 * lists. Evaluate samples each list on its own and puts the sampled alpha into the sampled colour,
 * so an alpha held in a colour key does not reach the result. Sampling reads the first key
 * unconditionally, which is why the constructor starts with one key of each kind and SetKeys never
 * lets a count fall to zero.
 */
#include "engine/render/Gradient.h"

#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

Gradient::Gradient() {
    _colorKeys[0] = {Color::white(), 0};
    _alphaKeys[0] = {1, 0};
}

namespace {
// Keys are kept in the order given; evaluation walks them as a polyline over time.
template <class K, class V, class Get>
V Sample(const K* keys, int count, float t, Get get) {
    // Before the first key the value is held flat, as it is after the last one below.
    if (t <= keys[0].time || count == 1) return get(keys[0]);
    for (int i = 1; i < count; ++i) {
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            // Here t is past the previous key, so the span is positive; one too small to divide by
            // jumps to the later key. Alpha 1 at time 0 and 0 at time 1, sampled at 0.25, gives 1
            // + (0 - 1) * 0.25 = 0.75.
            float f = span > 1e-6f ? (t - keys[i - 1].time) / span : 1;
            return get(keys[i - 1]) + (get(keys[i]) + get(keys[i - 1]) * -1.0f) * f;
        }
    }
    return get(keys[count - 1]);
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    t = Mathf::Clamp01(t);
    Color c = Sample<GradientColorKey, Color>(_colorKeys.data(), _colorCount, t,
                                              [](const GradientColorKey& k) { return k.color; });
    float a = Sample<GradientAlphaKey, float>(_alphaKeys.data(), _alphaCount, t,
                                              [](const GradientAlphaKey& k) { return k.alpha; });
    return c.WithAlpha(a);
}

void Gradient::SetColorKey(int i, GradientColorKey key) {
    if (i >= 0 && i < _colorCount) _colorKeys[static_cast<size_t>(i)] = key;
}

void Gradient::SetAlphaKey(int i, GradientAlphaKey key) {
    if (i >= 0 && i < _alphaCount) _alphaKeys[static_cast<size_t>(i)] = key;
}

void Gradient::SetKeys(const GradientColorKey* colors, int colorCount,
                       const GradientAlphaKey* alphas, int alphaCount) {
    // A null or empty list leaves that kind's present keys and count as they are, independently of
    // the other kind.
    if (colors && colorCount > 0) {
        _colorCount = std::min(colorCount, MAX_KEYS);
        for (int i = 0; i < _colorCount; ++i) _colorKeys[static_cast<size_t>(i)] = colors[i];
    }
    if (alphas && alphaCount > 0) {
        _alphaCount = std::min(alphaCount, MAX_KEYS);
        for (int i = 0; i < _alphaCount; ++i) _alphaKeys[static_cast<size_t>(i)] = alphas[i];
    }
}

bool Gradient::operator==(const Gradient& o) const {
    if (_colorCount != o._colorCount || _alphaCount != o._alphaCount) return false;
    // Slots past the count may hold leftovers of a longer key list, so they take no part in the
    // comparison.
    for (int i = 0; i < _colorCount; ++i) {
        auto& a = _colorKeys[static_cast<size_t>(i)];
        auto& b = o._colorKeys[static_cast<size_t>(i)];
        if (!(a.color == b.color) || a.time != b.time) return false;
    }
    for (int i = 0; i < _alphaCount; ++i) {
        auto& a = _alphaKeys[static_cast<size_t>(i)];
        auto& b = o._alphaKeys[static_cast<size_t>(i)];
        if (a.alpha != b.alpha || a.time != b.time) return false;
    }
    return true;
}

void FieldTraits<Gradient>::Read(Gradient& g, const Json& j, LoadContext& ctx) {
    if (!j.is_object())
        return ContentFieldError(ctx, "expected {\"colorKeys\": [...], \"alphaKeys\": [...]}");
    // Both lists are read into locals first, so an unknown member returns with the gradient
    // unchanged.
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    for (auto& [key, value] : j.items()) {
        if (key == "colorKeys")
            FieldTraits<std::vector<GradientColorKey>>::Read(colors, value, ctx);
        else if (key == "alphaKeys")
            FieldTraits<std::vector<GradientAlphaKey>>::Read(alphas, value, ctx);
        else
            return ContentFieldError(ctx, "unknown gradient member '" + key + "'");
    }
    if (static_cast<int>(colors.size()) > Gradient::MAX_KEYS ||
        static_cast<int>(alphas.size()) > Gradient::MAX_KEYS)
        ContentFieldError(
            ctx, "a gradient holds at most 8 colour and 8 alpha keys; the rest are dropped");
    // A member that is absent or empty arrives with count 0, so the gradient keeps the keys it had
    // for it.
    g.SetKeys(colors.data(), static_cast<int>(colors.size()), alphas.data(),
              static_cast<int>(alphas.size()));
}

}  // namespace engine
