#pragma once
// The chord of the object's chord player, by axis.

#include "Game/Audio/Chord.h"
#include "Game/Effects/PositionalAsset.h"

using PositionalChordBase = PositionalAsset<std::shared_ptr<Chord>>;

class PositionalChord : public PositionalChordBase {
    RONDO_OBJECT(PositionalChord, PositionalChordBase)
protected:
    void ApplyHorizontal(engine::GameObject& object, bool horizontal) const override;
};
