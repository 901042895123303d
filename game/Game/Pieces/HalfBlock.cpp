/*
 * Names the animation state for a diagonal facing, which RotatableBlock plays at its end when the
 * block is enabled.
 */
#include "Game/Pieces/HalfBlock.h"

#include "engine/core/Hash.h"

RONDO_REGISTER(HalfBlock);

void HalfBlock::Reflect(engine::TypeBuilder& t) {
    t.Field("faceOrientation", &HalfBlock::faceOrientation);
}

int HalfBlock::AnimationStateHash() const {
    static constexpr int EAST = engine::StringToHash("East");
    static constexpr int WEST = engine::StringToHash("West");
    CardinalDirection horizontal =
        Directions::GetHorizontal(Directions::AsCardinal(faceOrientation));
    // Anything that is not West falls back to East.
    return horizontal == CardinalDirection::West ? WEST : EAST;
}
