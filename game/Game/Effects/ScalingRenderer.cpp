/*
 * Measures a renderer's world bounds against the camera's view and multiplies the object's local
 * scale by the ratio.
 */
#include "Game/Effects/ScalingRenderer.h"

#include <cmath>

#include "engine/core/GameObject.h"

RONDO_REGISTER(ScalingRenderer);

void ScalingRenderer::Reflect(engine::TypeBuilder& t) {
    t.Field("render", &ScalingRenderer::render);
}

engine::Vector2 ScalingRenderer::CalculateScaleFactors(float aspectRatio) {
    engine::Renderer* r = render.get();
    engine::Camera* camera = ScreenCamera();
    if (!r || !camera) return {1, 1};
    // With orthographic size 5, aspect 2 and extents (4, 5) the factors are 10 / 4 = 2.5 and 5 / 5
    // = 1.
    engine::Vector3 e = r->bounds().extents;
    float size = camera->orthographicSize;
    // A renderer drawn with no extent cannot be scaled to anything.
    float x = e.x > 0 ? size * aspectRatio / e.x : 1;
    float y = e.y > 0 ? size / e.y : 1;
    // A tiny extent can overflow the division, so a factor that is not finite becomes 1.
    return {std::isfinite(x) ? x : 1, std::isfinite(y) ? y : 1};
}

void ScalingRenderer::UpdateSize(float aspectRatio) {
    engine::Vector2 f = CalculateScaleFactors(aspectRatio);
    engine::Vector3 s = transform().localScale();
    transform().SetLocalScale({f.x * s.x, f.y * s.y, 0});
}
