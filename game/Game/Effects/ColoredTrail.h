#pragma once
// The colour keys of the object's trail renderer, by colour.

#include "Game/Effects/ColoredAsset.h"
#include "Game/Effects/ColorContainer.h"

using ColoredTrailBase = ColoredAsset<std::shared_ptr<ColorContainer>>;

class ColoredTrail : public ColoredTrailBase {
    RONDO_OBJECT(ColoredTrail, ColoredTrailBase)
protected:
    void ApplyColor(engine::GameObject& object, ColorType color) const override;
};
