/*
 * Converts direction sets between bits, angles and rotation constants, keeping no state.
 * Everything here switches on or shifts the shared bit values, so the results depend on the
 * clockwise numbering 1, 2, 4, 8. The way back from a rotation uses no formula: it compares the
 * argument with the constants that AsRotation returns.
 */
#include "Game/Timing/Directions.h"

#include "Extensions/NumberExtensions.h"

// Treats the four bits as a ring. NW (9) turned by 1 shifts to 18, the overflowing 16 folds back
// to 1, and the mask leaves 3, NE. Masking before the shift drops stray high bits, which the fold
// would otherwise bring back as directions.
Direction Directions::Rotate(Direction direction, int steps) {
    int s = NumberExtensions::Wrap(steps, 4);
    int32_t shifted = (FlagBits(direction) & ALL) << s;
    // Bits that passed Left come back in at Up.
    return static_cast<Direction>((shifted | (shifted >> 4)) & ALL);
}

float Directions::AsAngle(Direction direction) {
    switch (FlagBits(direction)) {
        case 1:
            return AngleUp;
        case 2:
            return AngleRight;
        case 3:
            return AngleNE;
        case 4:
            return AngleDown;
        case 6:
            return AngleSE;
        case 8:
            return AngleLeft;
        case 9:
            return AngleNW;
        case 12:
            return AngleSW;
        // Also taken by sets without a single heading, such as Up|Down (5), so a result of 0 does
        // not prove the direction is Up.
        default:
            return 0;
    }
}

engine::Quaternion Directions::AsRotation(Direction direction) {
    switch (FlagBits(direction)) {
        case 2:
            return RotationRight;
        case 3:
            return RotationNE;
        case 4:
            return RotationDown;
        case 6:
            return RotationSE;
        case 8:
            return RotationLeft;
        case 9:
            return RotationNW;
        case 12:
            return RotationSW;
        default:
            return RotationUp;
    }
}

engine::Quaternion Directions::AsRotation(Orientation orientation) {
    switch (orientation) {
        case Orientation::NE:
            return RotationNE;
        case Orientation::SE:
            return RotationSE;
        case Orientation::SW:
            return RotationSW;
        case Orientation::NW:
            return RotationNW;
    }
    // Reached by values that AsOrientation has cast without a check, such as a lone Up.
    return RotationUp;
}

Direction Directions::DominantDirection(Orientation orientation) {
    switch (orientation) {
        case Orientation::NE:
            return Direction::Up;
        case Orientation::SE:
            return Direction::Right;
        case Orientation::SW:
            return Direction::Down;
        case Orientation::NW:
            return Direction::Left;
    }
    return Direction{};
}

namespace {
// The first value of `order` whose rotation matches, or 0.
template <class E, size_t N>
E FirstWithRotation(const E (&order)[N], engine::Quaternion rotation) {
    for (E value : order) {
        if (NumberExtensions::EqualsTolerance(Directions::AsRotation(value), rotation,
                                              Directions::ROTATION_TOLERANCE))
            return value;
    }
    // A rotation between the candidates, say 45 degrees in ToDirection, ends here; 0 is no
    // enumerator.
    return E{};
}
}  // namespace

Direction Directions::ToDirection(engine::Quaternion rotation) {
    static constexpr Direction ORDER[] = {Direction::Up, Direction::Right, Direction::Down,
                                          Direction::Left};
    return FirstWithRotation(ORDER, rotation);
}

Orientation Directions::ToOrientation(engine::Quaternion rotation) {
    static constexpr Orientation ORDER[] = {Orientation::NE, Orientation::SE, Orientation::SW,
                                            Orientation::NW};
    return FirstWithRotation(ORDER, rotation);
}
