/*
 * Colours one slice and plays a scale curve on it: StartScale copies the curve and notes the time,
 * then Update applies it each frame until the last key's time is reached.
 */
#include "Game/Progress/TotemSlice.h"

#include <algorithm>

#include "Game/Effects/AssetSwap.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

RONDO_REGISTER(TotemSlice);

void TotemSlice::Reflect(engine::TypeBuilder& t) {
    t.Field("color", &TotemSlice::color);
}

void TotemSlice::SetColor(ColorType value) {
    // White leaves the slice's own colour in place.
    if (value != ColorType::White) color = value;
    if (AssetSwap* swap = GetComponent<AssetSwap>()) swap->SetColor(color);
}

void TotemSlice::StartScale(const engine::AnimationCurve& curve) {
    scaleCurve = curve;  // reuses the slice's key storage once it has grown
    scaleStarted = engine::Time::time();
    scaleDuration = curve.LastKeyTime();
    _scaling = true;
    ApplyScale(0);
}

void TotemSlice::Update() {
    if (!_scaling) return;
    double elapsed = engine::Time::time() - scaleStarted;
    ApplyScale(elapsed);
    // Checked after ApplyScale, so the final frame's scale is set before the slice goes idle.
    if (elapsed >= scaleDuration) _scaling = false;
}

void TotemSlice::ApplyScale(double elapsed) {
    auto t = static_cast<float>(std::clamp(elapsed, 0.0, 1.0));
    float s = scaleCurve.Evaluate(t);
    transform().SetLocalScale({s, s, s});
}
