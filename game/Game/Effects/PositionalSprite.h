#pragma once
// The sprite of the object's sprite renderer, by axis.

#include "Game/Effects/PositionalAsset.h"
#include "engine/render/Sprite.h"

using PositionalSpriteBase = PositionalAsset<std::shared_ptr<engine::Sprite>>;

class PositionalSprite : public PositionalSpriteBase {
    RONDO_OBJECT(PositionalSprite, PositionalSpriteBase)
protected:
    void ApplyHorizontal(engine::GameObject& object, bool horizontal) const override;
};
