#pragma once
// The set of directional sprites of the object's RotatedSwap, by colour.

#include "Game/Effects/ColoredAsset.h"
#include "Game/Effects/RotatedSprite.h"

using ColoredRotatedSpriteBase = ColoredAsset<std::shared_ptr<RotatedSprite>>;

class ColoredRotatedSprite : public ColoredRotatedSpriteBase {
    RONDO_OBJECT(ColoredRotatedSprite, ColoredRotatedSpriteBase)
protected:
    void ApplyColor(engine::GameObject& object, ColorType color) const override;
};
