#pragma once
// Conversions, turns, angles and rotations of directions and diagonals. Angles are degrees
// clockwise from up, as the player sees the screen; the rotation constants turn about
// (0, 0, -1), so a positive angle turns clockwise on screen and each constant turns the up
// vector onto its own direction.

#include <cstdint>

#include "Game/Timing/Direction.h"
#include "engine/core/Math.h"

class Directions {
public:
    // A turn in quarter steps.
    enum class Rotation : int32_t { CW = 1, CCW = -1, HALF = 2 };

    static constexpr Direction Horizontal = Direction::Right | Direction::Left;
    static constexpr Direction Vertical = Direction::Up | Direction::Down;
    static constexpr CardinalDirection Longitudinal =
        CardinalDirection::East | CardinalDirection::West;
    static constexpr CardinalDirection Latitudinal =
        CardinalDirection::North | CardinalDirection::South;
    static constexpr Direction NE = Direction::Up | Direction::Right;
    static constexpr Direction SE = Direction::Right | Direction::Down;
    static constexpr Direction SW = Direction::Down | Direction::Left;
    static constexpr Direction NW = Direction::Left | Direction::Up;

    static constexpr float AngleUp = 0;
    static constexpr float AngleRight = 90;
    static constexpr float AngleDown = 180;
    static constexpr float AngleLeft = -90;
    static constexpr float AngleNE = 45;
    static constexpr float AngleSE = 135;
    static constexpr float AngleSW = -135;
    static constexpr float AngleNW = -45;

    static constexpr int32_t ALL = 15;
    static constexpr int32_t ALL_SHIFTED = ALL << 4;

    // Rotation by angle a about (0, 0, -1) is (0, 0, -sin(a/2), cos(a/2)); the half-angle
    // values are written out so that the constants exist at compile time.
    static constexpr float SIN_22_5 = 0.382683432f;
    static constexpr float COS_22_5 = 0.923879533f;
    static constexpr float SIN_45 = 0.707106781f;
    static constexpr float SIN_67_5 = COS_22_5;
    static constexpr float COS_67_5 = SIN_22_5;

    static constexpr engine::Quaternion RotationUp{0, 0, 0, 1};
    static constexpr engine::Quaternion RotationRight{0, 0, -SIN_45, SIN_45};
    static constexpr engine::Quaternion RotationDown{0, 0, -1, 0};
    static constexpr engine::Quaternion RotationLeft{0, 0, SIN_45, SIN_45};
    static constexpr engine::Quaternion RotationNE{0, 0, -SIN_22_5, COS_22_5};
    static constexpr engine::Quaternion RotationSE{0, 0, -SIN_67_5, COS_67_5};
    static constexpr engine::Quaternion RotationSW{0, 0, SIN_67_5, COS_67_5};
    static constexpr engine::Quaternion RotationNW{0, 0, SIN_22_5, COS_22_5};

    static bool IsHorizontal(Direction direction) { return ContainsAny(direction, Horizontal); }
    static bool IsVertical(Direction direction) { return ContainsAny(direction, Vertical); }
    static Direction GetHorizontal(Direction direction) { return direction & Horizontal; }
    static Direction GetVertical(Direction direction) { return direction & Vertical; }
    static CardinalDirection GetHorizontal(CardinalDirection direction) {
        return direction & Longitudinal;
    }
    static CardinalDirection GetVertical(CardinalDirection direction) {
        return direction & Latitudinal;
    }

    static bool ContainsNone(Direction self, Direction directions) {
        return FlagBits(self & directions) == 0;
    }
    static bool ContainsAny(Direction self, Direction direction) {
        return FlagBits(self & direction) != 0;
    }
    // Every bit of `directions` is in `self`; true for an empty `directions`.
    static bool ContainsAll(Direction self, Direction directions) {
        return (self & directions) == directions;
    }

    // The set turned by `steps` quarter turns clockwise (negative: counter-clockwise).
    static Direction Rotate(Direction direction, int steps = 1);
    static Direction Rotate(Direction direction, Rotation rotation) {
        return Rotate(direction, static_cast<int>(rotation));
    }
    // Works on sets too: Opposite(NE) is SW.
    static Direction Opposite(Direction direction) { return Rotate(direction, 2); }

    // Clockwise angle in degrees of a direction or diagonal; 0 for any other value.
    static float AsAngle(Direction direction);
    // The rotation constant of a direction or diagonal; the identity for any other value.
    static engine::Quaternion AsRotation(Direction direction);
    static engine::Quaternion AsRotation(Orientation orientation);

    static Direction AsDirections(Orientation orientation) {
        return static_cast<Direction>(FlagBits(orientation));
    }
    static CardinalDirection AsCardinal(Orientation orientation) {
        return static_cast<CardinalDirection>(FlagBits(orientation));
    }
    static Orientation AsOrientation(Direction direction) {
        return static_cast<Orientation>(FlagBits(direction));
    }

    // The first of the diagonal's two directions read clockwise from up: NE gives Up, SW
    // gives Down. 0 for a value that is not a diagonal.
    static Direction DominantDirection(Orientation orientation);

    // The first of Up, Right, Down, Left whose rotation equals `rotation` within 0.01
    // (a quaternion and its negation count as equal); 0 when none does.
    static Direction ToDirection(engine::Quaternion rotation);
    // The same over NE, SE, SW, NW.
    static Orientation ToOrientation(engine::Quaternion rotation);

    static constexpr float ROTATION_TOLERANCE = 0.01f;
};
