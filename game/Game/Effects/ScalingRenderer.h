#pragma once
// Stretches its object so that `render` covers exactly the camera's view (a background).
//
//   {"type": "ScalingRenderer", "render": {"ref": 12}}

#include "Game/Effects/ScaleWithScreen.h"
#include "engine/render/Renderer.h"

class ScalingRenderer : public ScaleWithScreen {
    RONDO_OBJECT(ScalingRenderer, ScaleWithScreen)
public:
    engine::Ref<engine::Renderer> render;

    // (orthographic size * aspect / e.x, orthographic size / e.y), e the half-size of
    // render's world bounds; (1, 1) when there is nothing to measure.
    virtual engine::Vector2 CalculateScaleFactors(float aspectRatio);
    // Multiplies the local scale by the factors (z scale 0).
    void UpdateSize(float aspectRatio) override;

    static void Reflect(engine::TypeBuilder& t);
};
