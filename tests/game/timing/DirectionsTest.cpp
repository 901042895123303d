/*
 * Checks direction sets held as four bits, their conversions to angles, quaternions, corner
 * orientations and cardinal directions, and the display colours of the colour types. Up is 1,
 * Right 2, Down 4 and Left 8, so one clockwise step moves each bit up one place and wraps Left
 * round to Up. Tables of inputs and expected results carry the bulk of the cases, and they include
 * sets that have no single heading, such as Up with Down. The functions are called directly, with
 * no engine started and no state shared between the tests.
 */
#include <gtest/gtest.h>

#include "Extensions/NumberExtensions.h"
#include "Game/Timing/Colored.h"
#include "Game/Timing/Directions.h"

namespace {

// The empty set, value 0. It is also what conversions return when nothing matches.
constexpr Direction NONE{};
constexpr Direction UP = Direction::Up, RIGHT = Direction::Right, DOWN = Direction::Down,
                    LEFT = Direction::Left;

// Builds a set from raw bits, including ones without a name, such as 7 for Up, Right and Down, and
// values outside the four bits, such as -2.
Direction D(int bits) {
    return static_cast<Direction>(bits);
}

TEST(Directions, RotateTurnsSetsClockwiseAndWraps) {
    struct Case {
        Direction in;
        int steps;
        Direction out;
    };
    // Steps count clockwise, and negative ones go the other way, so -3 equals +1 and turns Up into
    // Right. For 7, binary 0111, one step gives 1110, which is 14. Left, 1000, wraps to 0001, Up.
    // The full and the empty set do not change.
    const Case cases[] = {
        {UP, 1, RIGHT},
        {LEFT, 1, UP},
        {Directions::NE, 1, Directions::SE},
        {Directions::NE, 2, Directions::SW},
        {UP, -1, LEFT},
        {UP, -3, RIGHT},
        {DOWN, 3, RIGHT},
        {Directions::Vertical, 1, Directions::Horizontal},
        {D(7), 1, D(14)},
        {D(15), 1, D(15)},
        {NONE, 1, NONE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Directions::Rotate(c.in, c.steps), c.out) << FlagBits(c.in) << " by " << c.steps;
    }
    // Four steps are a full turn, so all 16 sets must come back unchanged, also for -4 and for 8,
    // which is more than one turn.
    for (int bits = 0; bits < 16; ++bits) {
        EXPECT_EQ(Directions::Rotate(D(bits), 4), D(bits)) << bits;
        EXPECT_EQ(Directions::Rotate(D(bits), -4), D(bits)) << bits;
        EXPECT_EQ(Directions::Rotate(D(bits), 8), D(bits)) << bits;
    }
    EXPECT_EQ(Directions::Rotate(UP, Directions::Rotation::CCW), LEFT);
    EXPECT_EQ(Directions::Rotate(RIGHT, Directions::Rotation::HALF), LEFT);
}

TEST(Directions, OppositeWorksOnSingleDirectionsAndSets) {
    // Opposite moves each bit two places round: NE is 1 + 2 = 3 and becomes 4 + 8 = 12, which is
    // SW.
    const std::pair<Direction, Direction> cases[] = {{UP, DOWN},
                                                     {RIGHT, LEFT},
                                                     {Directions::SE, Directions::NW},
                                                     {Directions::NE, Directions::SW},
                                                     {NONE, NONE}};
    for (auto [in, out] : cases) EXPECT_EQ(Directions::Opposite(in), out) << FlagBits(in);
}

TEST(Directions, AnglesAndRotationsByValue) {
    struct Case {
        int value;
        float angle;
        engine::Quaternion rotation;
    };
    // Only a single direction or two neighbouring ones have a heading. Opposite pairs (5, 10),
    // three or four directions (7, 15), the empty set and the out-of-range -2 fall back to 0
    // degrees and RotationUp. Angles are clockwise from up and signed, so Left is -90 and not 270.
    const Case cases[] = {
        {1, 0, Directions::RotationUp},   {2, 90, Directions::RotationRight},
        {3, 45, Directions::RotationNE},  {4, 180, Directions::RotationDown},
        {6, 135, Directions::RotationSE}, {8, -90, Directions::RotationLeft},
        {9, -45, Directions::RotationNW}, {12, -135, Directions::RotationSW},
        {0, 0, Directions::RotationUp},   {5, 0, Directions::RotationUp},
        {7, 0, Directions::RotationUp},   {10, 0, Directions::RotationUp},
        {15, 0, Directions::RotationUp},  {-2, 0, Directions::RotationUp},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Directions::AsAngle(D(c.value)), c.angle) << c.value;
        EXPECT_EQ(Directions::AsRotation(D(c.value)), c.rotation) << c.value;
    }
}

TEST(Directions, RotationConstantsTurnUpOntoTheirDirection) {
    const engine::Vector3 up{0, 1, 0};
    // The sine and cosine of 45 degrees, which are the components of a diagonal vector of length
    // 1.
    const float r = 0.70710678f;
    struct Case {
        Direction direction;
        engine::Vector3 expected;
    };
    const Case cases[] = {{UP, {0, 1, 0}},
                          {RIGHT, {1, 0, 0}},
                          {DOWN, {0, -1, 0}},
                          {LEFT, {-1, 0, 0}},
                          {Directions::NE, {r, r, 0}},
                          {Directions::SE, {r, -r, 0}},
                          {Directions::SW, {-r, -r, 0}},
                          {Directions::NW, {-r, r, 0}}};
    for (const Case& c : cases) {
        engine::Quaternion q = Directions::AsRotation(c.direction);
        EXPECT_TRUE(NumberExtensions::EqualsTolerance(q * up, c.expected, 1e-5f))
            << FlagBits(c.direction);
        // The written-out constants agree with the engine's own angle-axis rotation.
        engine::Quaternion built =
            engine::Quaternion::AngleAxis(Directions::AsAngle(c.direction), {0, 0, -1});
        // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1;
        // the absolute value accepts both.
        EXPECT_NEAR(std::abs(engine::Quaternion::Dot(q, built)), 1.0f, 1e-6f)
            << FlagBits(c.direction);
    }
}

TEST(Directions, ToDirectionAndToOrientationMatchWithinTolerance) {
    // Flips every sign, which leaves the rotation the same. The conversions must still recognise
    // it, so comparing components one by one would not be enough.
    auto negate = [](engine::Quaternion q) { return engine::Quaternion{-q.x, -q.y, -q.z, -q.w}; };
    EXPECT_EQ(Directions::ToDirection(Directions::RotationRight), RIGHT);
    EXPECT_EQ(Directions::ToDirection(negate(Directions::RotationRight)), RIGHT);
    EXPECT_EQ(Directions::ToDirection(Directions::RotationLeft), LEFT);
    // ToDirection matches the four main directions only, so an exact diagonal gives none. One
    // degree past Down, at 181, is still within the tolerance.
    EXPECT_EQ(Directions::ToDirection(engine::Quaternion::AngleAxis(45, {0, 0, -1})), NONE);
    EXPECT_EQ(Directions::ToDirection(engine::Quaternion::AngleAxis(181, {0, 0, -1})), DOWN);
    EXPECT_EQ(Directions::ToOrientation(Directions::RotationSW), Orientation::SW);
    EXPECT_EQ(Directions::ToOrientation(negate(Directions::RotationNW)), Orientation::NW);
    // The reverse limit: ToOrientation matches corners only, and a straight rotation gives the
    // zero value.
    EXPECT_EQ(Directions::ToOrientation(Directions::RotationUp), Orientation{});
}

TEST(Directions, OrientationConversions) {
    struct Case {
        Orientation orientation;
        Direction dominant;
        engine::Quaternion rotation;
    };
    // The dominant direction of a corner is the one reached first when going clockwise: Up for NE,
    // Right for SE, Down for SW and Left for NW. The value 5 is no corner and is treated like the
    // zero value.
    const Case cases[] = {{Orientation::NE, UP, Directions::RotationNE},
                          {Orientation::SE, RIGHT, Directions::RotationSE},
                          {Orientation::SW, DOWN, Directions::RotationSW},
                          {Orientation::NW, LEFT, Directions::RotationNW},
                          {static_cast<Orientation>(5), NONE, Directions::RotationUp},
                          {Orientation{}, NONE, Directions::RotationUp}};
    for (const Case& c : cases) {
        EXPECT_EQ(Directions::DominantDirection(c.orientation), c.dominant)
            << FlagBits(c.orientation);
        EXPECT_EQ(Directions::AsRotation(c.orientation), c.rotation) << FlagBits(c.orientation);
    }
    EXPECT_EQ(Directions::AsDirections(Orientation::SE), Directions::SE);
    EXPECT_EQ(Directions::AsCardinal(Orientation::NW),
              CardinalDirection::West | CardinalDirection::North);
    EXPECT_EQ(Directions::AsOrientation(Directions::SW), Orientation::SW);
}

TEST(Directions, SetQueries) {
    EXPECT_TRUE(Directions::ContainsAll(Directions::Vertical, UP));
    EXPECT_FALSE(Directions::ContainsAll(UP, Directions::Vertical));
    // Every set contains the empty set, the empty set included, whereas ContainsAny with the empty
    // set is false because there is no shared bit.
    for (int bits = 0; bits < 16; ++bits) EXPECT_TRUE(Directions::ContainsAll(D(bits), NONE));
    EXPECT_TRUE(Directions::ContainsAny(Directions::NE, RIGHT));
    EXPECT_FALSE(Directions::ContainsAny(Directions::NE, NONE));
    EXPECT_TRUE(Directions::ContainsNone(Directions::NE, Directions::SW));
    // A set counts as horizontal when it has a left or right part, even with a vertical one beside
    // it, so SE passes and Up with Down does not.
    EXPECT_TRUE(Directions::IsHorizontal(Directions::SE));
    EXPECT_FALSE(Directions::IsHorizontal(Directions::Vertical));
    EXPECT_TRUE(Directions::IsVertical(Directions::NW));
    // Keeps the horizontal part alone: NW is Up and Left, and Left remains.
    EXPECT_EQ(Directions::GetHorizontal(Directions::NW), LEFT);
    EXPECT_EQ(Directions::GetVertical(Directions::SE), DOWN);
    EXPECT_EQ(Directions::GetVertical(CardinalDirection::North | CardinalDirection::East),
              CardinalDirection::North);
    // All four bits moved up by four places: 15 * 16 = 240.
    EXPECT_EQ(Directions::ALL_SHIFTED, 240);
}

TEST(Colored, DisplayColours) {
    // The last two rows use values that are not valid colour types, one too high and one negative;
    // both get the grey of White.
    const std::pair<ColorType, engine::Color> cases[] = {
        {ColorType::White, {0.375f, 0.375f, 0.375f, 1}},
        {ColorType::Red, {1, 0, 0, 1}},
        {ColorType::Orange, {1, 0.46078432f, 0.007843138f, 1}},
        {ColorType::Black, {0, 0, 0, 1}},
        {static_cast<ColorType>(9), {0.375f, 0.375f, 0.375f, 1}},
        {static_cast<ColorType>(-1), {0.375f, 0.375f, 0.375f, 1}},
    };
    for (auto [type, colour] : cases) {
        engine::Color c = Colored::GetColor(type);
        // The colour channels are compared with a tolerance because the table holds rounded
        // decimals such as 0.46078432; alpha is exactly 1 in every row and is compared exactly.
        EXPECT_NEAR(c.r, colour.r, 1e-6f) << static_cast<int>(type);
        EXPECT_NEAR(c.g, colour.g, 1e-6f) << static_cast<int>(type);
        EXPECT_NEAR(c.b, colour.b, 1e-6f) << static_cast<int>(type);
        EXPECT_EQ(c.a, colour.a) << static_cast<int>(type);
    }
}

}  // namespace
