#pragma once
// What the object's particles are drawn with, by colour. Our particle renderer's material is
// its sprite (null draws a soft round dot).

#include "Game/Effects/ColoredAsset.h"
#include "engine/render/Sprite.h"

using ColoredParticleSpriteBase = ColoredAsset<std::shared_ptr<engine::Sprite>>;

class ColoredParticleSprite : public ColoredParticleSpriteBase {
    RONDO_OBJECT(ColoredParticleSprite, ColoredParticleSpriteBase)
protected:
    void ApplyColor(engine::GameObject& object, ColorType color) const override;
};
