/*
 * Names the animation state for the single facing, which RotatableBlock::OnEnable plays at its end
 * so that the block appears at rest.
 */
#include "Game/Pieces/QuarterBlock.h"

#include "engine/core/Hash.h"

RONDO_REGISTER(QuarterBlock);

void QuarterBlock::Reflect(engine::TypeBuilder& t) {
    t.Field("faceDirection", &QuarterBlock::faceDirection);
}

int QuarterBlock::AnimationStateHash() const {
    static constexpr int UP = engine::StringToHash("Up");
    static constexpr int RIGHT = engine::StringToHash("Right");
    static constexpr int DOWN = engine::StringToHash("Down");
    static constexpr int LEFT = engine::StringToHash("Left");
    switch (faceDirection) {
        case Direction::Right:
            return RIGHT;
        case Direction::Down:
            return DOWN;
        case Direction::Left:
            return LEFT;
        // Up lands here, as would an empty or combined direction, so there is a state for every
        // value.
        default:
            return UP;
    }
}
