/*
 * Sets the sprite's own size, not its transform's scale, so that size times world scale equals the
 * camera's view on the chosen axes.
 */
#include "Game/Effects/ScalingTiledSprite.h"

#include <cmath>

#include "engine/core/GameObject.h"

RONDO_REGISTER(ScalingTiledSprite);

void ScalingTiledSprite::Reflect(engine::TypeBuilder& t) {
    t.Field("tiledSprite", &ScalingTiledSprite::tiledSprite)
        .Field("scaleHeight", &ScalingTiledSprite::scaleHeight)
        .Field("scaleWidth", &ScalingTiledSprite::scaleWidth);
}

void ScalingTiledSprite::UpdateSize(float aspectRatio) {
    engine::SpriteRenderer* sprite = tiledSprite.get();
    engine::Camera* camera = ScreenCamera();
    if (!sprite || !camera) return;
    float o = camera->orthographicSize;
    // Orthographic size 5, aspect 2 and a world scale of 0.5 give a width of 20 / 0.5 = 40. The
    // absolute value keeps the size of a mirrored object positive.
    engine::Vector3 scale = transform().lossyScale();
    engine::Vector2 size = sprite->size;
    // An object scaled to nothing keeps its size rather than become infinite.
    if (scaleWidth && scale.x != 0) size.x = 2 * o * aspectRatio / std::fabs(scale.x);
    if (scaleHeight && scale.y != 0) size.y = 2 * o / std::fabs(scale.y);
    sprite->size = size;
}
