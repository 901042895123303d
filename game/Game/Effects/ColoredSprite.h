#pragma once
// The sprite of the object's sprite renderer, by colour.

#include "Game/Effects/ColoredAsset.h"
#include "engine/render/Sprite.h"

using ColoredSpriteBase = ColoredAsset<std::shared_ptr<engine::Sprite>>;

class ColoredSprite : public ColoredSpriteBase {
    RONDO_OBJECT(ColoredSprite, ColoredSpriteBase)
protected:
    void ApplyColor(engine::GameObject& object, ColorType color) const override;
};
