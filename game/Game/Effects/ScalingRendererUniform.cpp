/*
 * Reduces the two factors of ScalingRenderer to one for both axes: (2.5, 1) becomes 2.5 with
 * expand and 1 without.
 */
#include "Game/Effects/ScalingRendererUniform.h"

#include <algorithm>

RONDO_REGISTER(ScalingRendererUniform);

void ScalingRendererUniform::Reflect(engine::TypeBuilder& t) {
    t.Field("expand", &ScalingRendererUniform::expand);
}

engine::Vector2 ScalingRendererUniform::CalculateScaleFactors(float aspectRatio) {
    engine::Vector2 f = ScalingRenderer::CalculateScaleFactors(aspectRatio);
    float uniform = expand ? std::max(f.x, f.y) : std::min(f.x, f.y);
    return {uniform, uniform};
}
