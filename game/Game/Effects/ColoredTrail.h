#pragma once
// The colour keys of the object's trail renderer, by colour.

#include "Game/Effects/ColorContainer.h"
#include "Game/Effects/ColoredAsset.h"

using ColoredTrailBase = ColoredAsset<std::shared_ptr<ColorContainer>>;

class ColoredTrail : public ColoredTrailBase {
    RONDO_OBJECT(ColoredTrail, ColoredTrailBase)
protected:
    void ApplyColor(engine::GameObject& object, ColorType color) const override;
};
