#pragma once
// The start colour of the object's particle system, by colour.

#include "Game/Effects/ColorContainer.h"
#include "Game/Effects/ColoredAsset.h"

using ColoredParticleBase = ColoredAsset<std::shared_ptr<ColorContainer>>;

class ColoredParticle : public ColoredParticleBase {
    RONDO_OBJECT(ColoredParticle, ColoredParticleBase)
protected:
    void ApplyColor(engine::GameObject& object, ColorType color) const override;
};
