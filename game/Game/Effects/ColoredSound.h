#pragma once
// The sound of the object's clip player, by colour.

#include "Game/Audio/Sound.h"
#include "Game/Effects/ColoredAsset.h"

using ColoredSoundBase = ColoredAsset<std::shared_ptr<Sound>>;

class ColoredSound : public ColoredSoundBase {
    RONDO_OBJECT(ColoredSound, ColoredSoundBase)
protected:
    void ApplyColor(engine::GameObject& object, ColorType color) const override;
};
