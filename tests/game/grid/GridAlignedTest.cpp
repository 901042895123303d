// The grid's snap functions and alignment components.

#include <gtest/gtest.h>

#include "Game/Timing/FollowAligned.h"
#include "Game/Timing/GridAligned.h"
#include "support/EngineFixture.h"

using engine::Vector3;
using Mode = GridAligned::Mode;

namespace {

// A half goes to the even neighbour, so 1.5 and 2.5 both give 2. The comparison accepts a negative
// zero for -0.5, because -0 equals 0.
TEST(GridAligned, RoundsHalfToEven) {
    const std::pair<float, float> cases[] = {{0.5f, 0},   {1.5f, 2},   {-0.5f, 0},
                                             {-1.5f, -2}, {2.5f, 2},   {0.49f, 0},
                                             {0.51f, 1},  {-2.5f, -2}, {3.0f, 3}};
    for (auto [v, r] : cases) EXPECT_EQ(GridAligned::Round(v), r) << v;
}

// Rows that give two coordinates leave z at its default on both sides; z is compared as well, so a
// snap has to pass it through.
struct SnapCase {
    Mode mode;
    Vector3 in, out;
};

// In the first Edge row x is 0.1 from a whole number and y is 0.45 from one, so x goes to 1 and y
// to the middle of its side, 0.5.
TEST(GridAligned, SnapFunctionsByMode) {
    // Quarter rounds four times the value: 0.125 becomes 0.5 and then 0, while 0.375 becomes 1.5,
    // then 2, and gives 0.5.
    const SnapCase cases[] = {
        {Mode::None, {0.3f, 0.7f, 2}, {0.3f, 0.7f, 2}},
        {Mode::Corner, {0.6f, -0.4f, 1}, {1, 0, 1}},
        {Mode::Edge, {0.9f, 0.45f}, {1, 0.5f}},   // nearer the vertical edge
        {Mode::Edge, {0.45f, 0.1f}, {0.5f, 0}},   // nearer the horizontal edge
        {Mode::Edge, {0.25f, 0.25f}, {0, 0.5f}},  // a tie goes to the vertical edge
        {Mode::Middle, {1, 1}, {0.5f, 0.5f}},     // 0.5 rounds to 0
        {Mode::Middle, {2, 2}, {2.5f, 2.5f}},     // 1.5 rounds to 2
        {Mode::Horizontal, {1.2f, 0.8f}, {1.5f, 1}},
        {Mode::Vertical, {1.2f, 0.8f}, {1, 0.5f}},
        {Mode::Half, {0.3f, -0.8f}, {0.5f, -1}},
        {Mode::Quarter, {0.3f, -0.37f}, {0.25f, -0.25f}},
        {Mode::Quarter, {0.125f, 0.375f}, {0, 0.5f}},
    };
    for (auto& c : cases) {
        Vector3 got = GridAligned::SnapTo(c.mode, c.in);
        EXPECT_FLOAT_EQ(got.x, c.out.x)
            << static_cast<int>(c.mode) << " (" << c.in.x << ", " << c.in.y << ")";
        EXPECT_FLOAT_EQ(got.y, c.out.y)
            << static_cast<int>(c.mode) << " (" << c.in.x << ", " << c.in.y << ")";
        EXPECT_FLOAT_EQ(got.z, c.out.z);
    }
    // The table covers eight modes, so adding a snap function means adding its rows and raising
    // this count.
    EXPECT_EQ(GridAligned::SnapFunctions().size(), 8u);
}

class Alignment : public testsupport::EngineTest {};

// The locked axis comes from the rail and the free one snaps to a cell middle: y 3.9 gives 3.5, x
// 4.2 gives 4.5. The piece keeps its own z of 1 although the rail is at 0.
TEST_F(Alignment, FollowKeepsAPieceOnItsRail) {
    auto& railObject = engine::GameObject::Create("Rail");
    railObject.transform().SetPosition({2.5f, 1.5f, 0});
    auto& rail = railObject.AddComponent<GridAligned>();
    auto& slider = engine::GameObject::Create("Slider").AddComponent<FollowAligned>();

    Vector3 p{4.2f, 3.9f, 1};
    EXPECT_EQ(slider.Align(p), p) << "nothing to follow: unchanged";
    slider.follow = &rail;
    slider.alignment = FollowAligned::Mode::Vertical;
    EXPECT_EQ(slider.Align(p), (Vector3{2.5f, 3.5f, 1}));
    slider.alignment = FollowAligned::Mode::Horizontal;
    EXPECT_EQ(slider.Align(p), (Vector3{4.5f, 1.5f, 1}));
    slider.alignment = FollowAligned::Mode::Fixed;
    EXPECT_EQ(slider.Align(p), (Vector3{2.5f, 1.5f, 1}));
}

}  // namespace
