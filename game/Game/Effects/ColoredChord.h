#pragma once
// The chord of the object's chord player, by colour.

#include "Game/Audio/Chord.h"
#include "Game/Effects/ColoredAsset.h"

using ColoredChordBase = ColoredAsset<std::shared_ptr<Chord>>;

class ColoredChord : public ColoredChordBase {
    RONDO_OBJECT(ColoredChord, ColoredChordBase)
protected:
    void ApplyColor(engine::GameObject& object, ColorType color) const override;
};
