#pragma once
// A colour gradient over 0..1: colour keys and alpha keys, each up to MAX_KEYS, evaluated
// linearly between keys. Fixed storage, so copying and editing a gradient never allocates.
//   {"colorKeys": [{"color": "#ffffff", "time": 0}], "alphaKeys": [{"alpha": 1, "time": 0},
//    {"alpha": 0, "time": 1}]}

#include <array>

#include "engine/core/Reflection.h"

namespace engine {

struct GradientColorKey {
    Color color = Color::white();
    float time = 0;
    static void Reflect(StructBuilder<GradientColorKey>& b) {
        b.Field("color", &GradientColorKey::color).Field("time", &GradientColorKey::time);
    }
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
    static void Reflect(StructBuilder<GradientAlphaKey>& b) {
        b.Field("alpha", &GradientAlphaKey::alpha).Field("time", &GradientAlphaKey::time);
    }
};

class Gradient {
public:
    static constexpr int MAX_KEYS = 8;

    // White and opaque over the whole range.
    Gradient();

    Color Evaluate(float t) const;

    int colorKeyCount() const { return _colorCount; }
    int alphaKeyCount() const { return _alphaCount; }
    GradientColorKey colorKey(int i) const { return _colorKeys[Index(i, _colorCount)]; }
    GradientAlphaKey alphaKey(int i) const { return _alphaKeys[Index(i, _alphaCount)]; }
    // Out-of-range indices are ignored.
    void SetColorKey(int i, GradientColorKey key);
    void SetAlphaKey(int i, GradientAlphaKey key);
    // Replaces all keys (at most MAX_KEYS of each are kept; at least one of each remains).
    void SetKeys(const GradientColorKey* colors, int colorCount, const GradientAlphaKey* alphas,
                 int alphaCount);

    bool operator==(const Gradient&) const;

private:
    static size_t Index(int i, int count) {
        return static_cast<size_t>(std::clamp(i, 0, std::max(count - 1, 0)));
    }
    std::array<GradientColorKey, MAX_KEYS> _colorKeys{};
    std::array<GradientAlphaKey, MAX_KEYS> _alphaKeys{};
    int _colorCount = 1, _alphaCount = 1;
};

template <>
struct FieldTraits<Gradient> {
    static constexpr bool HAS_REFS = false;
    static void Read(Gradient& g, const Json& j, LoadContext& ctx);
};

}  // namespace engine
