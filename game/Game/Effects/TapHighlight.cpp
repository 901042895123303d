/*
 * Turns pointer events into flags and a release time, from which Alpha works out the glow's
 * strength. Apply writes that alpha and switches the renderer off at zero. The handlers apply at
 * once, and Update does so each frame because the fade depends on the clock alone.
 */
#include "Game/Effects/TapHighlight.h"

#include <algorithm>

#include "engine/core/Time.h"

RONDO_REGISTER(TapHighlight);

void TapHighlight::Reflect(engine::TypeBuilder& t) {
    t.Field("highlight", &TapHighlight::highlight)
        .Field("hoverAlpha", &TapHighlight::hoverAlpha)
        .Field("pressAlpha", &TapHighlight::pressAlpha)
        .Field("pressFade", &TapHighlight::pressFade);
}

void TapHighlight::Awake() {
    Apply();
}

void TapHighlight::OnDisable() {
    // Forgets the pointer, so enabling the object again does not bring back an old glow.
    _hovered = _pressed = false;
    _releaseTime = -1;
    Apply();
}

void TapHighlight::OnPointerDown(engine::PointerEventData& /*e*/) {
    _pressed = true;
    Apply();
}

void TapHighlight::OnPointerUp(engine::PointerEventData& /*e*/) {
    _pressed = false;
    _releaseTime = engine::Time::unscaledTime();
    Apply();
}

void TapHighlight::OnPointerEnter(engine::PointerEventData& /*e*/) {
    _hovered = true;
    Apply();
}

void TapHighlight::OnPointerExit(engine::PointerEventData& /*e*/) {
    _hovered = false;
    Apply();
}

float TapHighlight::Alpha() const {
    float alpha = _hovered ? hoverAlpha : 0.0f;
    if (_pressed) return std::max(alpha, pressAlpha);
    if (_releaseTime >= 0 && pressFade > 0) {
        // With pressAlpha 0.55 and pressFade 0.2, a release 0.1 seconds ago gives 0.275; a
        // stronger hover alpha wins.
        double since = engine::Time::unscaledTime() - _releaseTime;
        if (since < pressFade)
            alpha = std::max(alpha, pressAlpha * static_cast<float>(1 - since / pressFade));
    }
    return alpha;
}

void TapHighlight::Update() {
    Apply();
}

void TapHighlight::Apply() {
    engine::SpriteRenderer* glow = highlight.get();
    if (!glow) return;
    float alpha = Alpha();
    glow->color.a = alpha;
    glow->SetEnabled(alpha > 0);
}
