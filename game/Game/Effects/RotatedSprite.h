#pragma once
// The sprite of the object's sprite renderer, by direction.

#include "Game/Effects/RotatedAsset.h"
#include "engine/render/Sprite.h"

using RotatedSpriteBase = RotatedAsset<std::shared_ptr<engine::Sprite>>;

class RotatedSprite : public RotatedSpriteBase {
    RONDO_OBJECT(RotatedSprite, RotatedSpriteBase)
protected:
    void ApplyDirection(engine::GameObject& object, Direction direction) const override;
};
