#include "Game/Effects/ColoredTrail.h"
#include "engine/core/GameObject.h"
#include "engine/render/TrailRenderer.h"

void ColoredTrail::ApplyColor(engine::GameObject& object, ColorType color) const {
    auto* trail = object.GetComponent<engine::TrailRenderer>();
    auto container = GetAsset(color);
    if (!trail || !container) return;
    // Every colour key takes the colour; key times and the alpha keys stay.
    engine::Gradient g = trail->colorGradient();
    for (int i = 0; i < g.colorKeyCount(); ++i) {
        engine::GradientColorKey key = g.colorKey(i);
        key.color = container->color;
        g.SetColorKey(i, key);
    }
    trail->SetColorGradient(g);
}

RONDO_REGISTER(ColoredTrail);
