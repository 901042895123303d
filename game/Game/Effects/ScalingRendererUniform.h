#pragma once
// A ScalingRenderer that keeps the renderer's proportions: with `expand` the view is covered
// and the renderer may overflow it; without, the whole renderer fits inside the view.
//
//   {"type": "ScalingRendererUniform", "render": {"ref": 12}, "expand": true}

#include "Game/Effects/ScalingRenderer.h"

class ScalingRendererUniform : public ScalingRenderer {
    RONDO_OBJECT(ScalingRendererUniform, ScalingRenderer)
public:
    bool expand = true;

    engine::Vector2 CalculateScaleFactors(float aspectRatio) override;
    static void Reflect(engine::TypeBuilder& t);
};
