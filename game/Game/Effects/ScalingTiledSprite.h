#pragma once
// Sizes a tiled sprite to the camera's view, in width, height or both (a floor pattern that
// fills the screen whatever its shape).
//
//   {"type": "ScalingTiledSprite", "tiledSprite": {"ref": 12}, "scaleWidth": true,
//    "scaleHeight": true}

#include "Game/Effects/ScaleWithScreen.h"
#include "engine/render/SpriteRenderer.h"

class ScalingTiledSprite : public ScaleWithScreen {
    RONDO_OBJECT(ScalingTiledSprite, ScaleWithScreen)
public:
    engine::Ref<engine::SpriteRenderer> tiledSprite;
    bool scaleHeight = true;
    bool scaleWidth = true;

    void UpdateSize(float aspectRatio) override;
    static void Reflect(engine::TypeBuilder& t);
};
