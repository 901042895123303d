/*
 * Checks small helpers for numbers, vectors, collections, random ranges, pointer events and
 * animator parameters, chiefly at their edges: negative input, exact tolerances, ties, nulls and
 * missing keys. The expected values are worked out by hand and record conventions that callers can
 * depend on, even where they look uneven. Cases that create game objects use fixtures derived from
 * EngineTest, while the others call the helpers directly. The range test seeds the global random
 * generator first.
 */
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "Extensions/AnimationExtensions.h"
#include "Extensions/CollectionExtensions.h"
#include "Extensions/EventExtensions.h"
#include "Extensions/GeomeryExtensions.h"
#include "Extensions/NumberExtensions.h"
#include "Extensions/RandomExtensions.h"
#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/input/ScreenMapping.h"
#include "support/EngineFixture.h"

namespace {

using engine::Vector2;

TEST(NumberExtensions, Wrap) {
    // A negative multiple of mod gives mod itself, not 0: -4 and -8 with mod 4 give 4, while 0 and
    // 4 give 0. Used as an index into mod elements, that result would be one past the end. Other
    // negatives wrap as usual, -5 to 3.
    const std::tuple<int, int, int> cases[] = {{-1, 4, 3}, {5, 4, 1},  {-4, 4, 4}, {0, 4, 0},
                                               {4, 4, 0},  {-5, 4, 3}, {-8, 4, 4}, {3, 4, 3}};
    for (auto [number, mod, expected] : cases)
        EXPECT_EQ(NumberExtensions::Wrap(number, mod), expected) << number << " mod " << mod;
    EXPECT_FLOAT_EQ(NumberExtensions::Wrap(-0.5f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(NumberExtensions::Wrap(5.5f, 2.0f), 1.5f);
}

TEST(NumberExtensions, TolerantComparisons) {
    // The tolerance is inclusive. 0.5, 0.75 and 0.25 are exact in binary, so the difference equals
    // the tolerance without rounding.
    EXPECT_TRUE(NumberExtensions::EqualsTolerance(0.5f, 0.75f, 0.25f));
    EXPECT_FALSE(NumberExtensions::EqualsTolerance(0.5f, 0.76f, 0.25f));
    EXPECT_TRUE(NumberExtensions::EqualsTolerance(10.0, 10.0 + 1e-9, 1e-8));
    // Vectors are compared axis by axis, not by distance: each axis differs by about 0.1, within
    // 0.11, though the distance is about 0.14.
    EXPECT_TRUE(NumberExtensions::EqualsTolerance(Vector2{1, 2}, Vector2{1.1f, 1.9f}, 0.11f));
    EXPECT_FALSE(NumberExtensions::EqualsTolerance(Vector2{1, 2}, Vector2{1, 2.2f}, 0.1f));
    EXPECT_FALSE(NumberExtensions::EqualsTolerance(engine::Vector3{0, 0, 0}, {0, 0, 0.5f}, 0.1f));
    engine::Quaternion q = engine::Quaternion::AngleAxis(30, {0, 0, 1});
    // A quaternion and its negation describe the same rotation, so they must count as equal
    // although every component differs.
    EXPECT_TRUE(NumberExtensions::EqualsTolerance(q, {-q.x, -q.y, -q.z, -q.w}, 0.01f));
    EXPECT_FALSE(NumberExtensions::EqualsTolerance(q, engine::Quaternion::identity(), 0.01f));
}

TEST(NumberExtensions, IsBetweenTakesBoundsInEitherOrder) {
    // Both ends count as inside, and a range of a single value still contains that value.
    EXPECT_TRUE(NumberExtensions::IsBetween(2, 3, 1));
    EXPECT_TRUE(NumberExtensions::IsBetween(3, 3, 3));
    EXPECT_TRUE(NumberExtensions::IsBetween(1.0f, 1.0f, 3.0f));
    EXPECT_FALSE(NumberExtensions::IsBetween(4, 3, 1));
    EXPECT_FALSE(NumberExtensions::IsBetween(0, 1, 3));
}

TEST(NumberExtensions, NumBitsAndLerp) {
    // Set bits are counted in the two's complement pattern, so -1 gives 32; 10 is binary 1010 and
    // gives 2.
    const std::pair<int32_t, int> bits[] = {{255, 8}, {0, 0}, {-1, 32}, {10, 2}};
    for (auto [value, count] : bits) EXPECT_EQ(NumberExtensions::NumBits(value), count) << value;
    // The factor is clamped to 0..1, so 1.5 stops at 4 and -1 at 2. In between, 0.25 gives 2 +
    // 0.25 * 2 = 2.5.
    EXPECT_EQ(NumberExtensions::Lerp({2, 4}, 1.5f), 4);
    EXPECT_EQ(NumberExtensions::Lerp({2, 4}, -1), 2);
    EXPECT_EQ(NumberExtensions::Lerp({2, 4}, 0.25f), 2.5f);
}

TEST(GeomeryExtensions, ComponentWise) {
    // Without a threshold zero counts as positive. With one, values up to and including it in size
    // give 0, so 0.15 against 0.15 is 0 and 0.2 is 1.
    EXPECT_EQ(GeomeryExtensions::Sign(Vector2{0, -0.5f}), (Vector2{1, -1}));
    EXPECT_EQ(GeomeryExtensions::Sign(Vector2{0.1f, -0.2f}, 0.15f), (Vector2{0, -1}));
    EXPECT_EQ(GeomeryExtensions::Sign(Vector2{0.15f, -0.15f}, 0.15f), (Vector2{0, 0}));
    EXPECT_EQ(GeomeryExtensions::Sign(Vector2{3, 0.2f}, 0.15f), (Vector2{1, 1}));
    EXPECT_EQ(GeomeryExtensions::Abs(Vector2{-2, 3}), (Vector2{2, 3}));
    EXPECT_EQ(GeomeryExtensions::Min(Vector2{-2, 3}), -2);
    EXPECT_EQ(GeomeryExtensions::Max(Vector2{-2, 3}), 3);
}

TEST(RandomExtensions, StaysInsideTheRange) {
    engine::Random::InitState(7);
    for (int i = 0; i < 200; ++i) {
        float r = RandomExtensions::Random({-1, 3});
        EXPECT_GE(r, -1);
        EXPECT_LE(r, 3);
    }
}

class CollectionExtensionsTest : public testsupport::EngineTest {};

TEST_F(CollectionExtensionsTest, FindClosestPrefersTheEarlierOnTies) {
    auto& origin = engine::GameObject::Create("Origin").transform();
    auto place = [](const char* name, engine::Vector3 p) {
        auto& t = engine::GameObject::Create(name).transform();
        t.SetPosition(p);
        return &t;
    };
    engine::Transform* far = place("Far", {3, 0, 0});
    engine::Transform* left = place("Left", {-1, 0, 0});
    engine::Transform* up = place("Up", {0, 1, 0});
    // Left and Up are both 1 unit from the origin and Far is 3, so list order decides. The second
    // list puts Up before Left and expects Up; its leading null must be skipped, not measured.
    std::vector<engine::Transform*> list{far, left, up};
    EXPECT_EQ(CollectionExtensions::FindClosest(origin, list), left);
    std::vector<engine::Ref<engine::Transform>> refs{nullptr, far, up, left};
    EXPECT_EQ(CollectionExtensions::FindClosest(origin, refs).get(), up);
    EXPECT_EQ(CollectionExtensions::FindClosest(origin, std::vector<engine::Transform*>{}),
              nullptr);
}

TEST(CollectionExtensions, GetOrDefault) {
    std::map<std::string, int> map{{"a", 3}};
    EXPECT_EQ(CollectionExtensions::GetOrDefault(map, std::string("a")), 3);
    // A missing key gives the value type's default, 0 for int.
    EXPECT_EQ(CollectionExtensions::GetOrDefault(map, std::string("b")), 0);
}

TEST(EventExtensions, WorldPointUsesThePressCamera) {
    engine::FixedOrthographicMapping camera(200, 100, 5);  // 10 units tall, origin at the centre
    engine::PointerEventData e;
    e.position = {150, 25};
    e.pressEventCamera = &camera;
    // 10 units over 100 pixels is 0.1 per pixel. x is (150 - 100) * 0.1 = 5, and y is (50 - 25) *
    // 0.1 = 2.5, since screen y runs down and world y up. The optional second argument sets z.
    EXPECT_EQ(EventExtensions::WorldPoint(e), (engine::Vector3{5, 2.5f, 0}));
    EXPECT_EQ(EventExtensions::WorldPoint(e, -3), (engine::Vector3{5, 2.5f, -3}));
}

class AnimationExtensionsTest : public testsupport::EngineTest {};

TEST_F(AnimationExtensionsTest, ResetAllTriggersLeavesOtherParametersAlone) {
    using Kind = engine::AnimatorControllerParameterType;
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddParameter("Hit", Kind::Trigger);
    controller->AddParameter("Active", Kind::Bool);
    controller->AddParameter("Emit", Kind::Trigger);
    controller->AddParameter("LoopTime", Kind::Float);
    controller->AddLayer("Base");
    auto& animator = engine::GameObject::Create("Goal").AddComponent<engine::Animator>();
    animator.SetController(controller);
    animator.SetTrigger("Hit");
    animator.SetTrigger("Emit");
    animator.SetBool("Active", true);
    animator.SetFloat("LoopTime", 0.5f);
    // No frame is stepped after the triggers are set, so only this call can have cleared them.
    // Active and LoopTime hold values other than false and 0, so a reset that touched them would
    // show.
    AnimationExtensions::ResetAllTriggers(animator);
    EXPECT_FALSE(animator.GetBool("Hit"));
    EXPECT_FALSE(animator.GetBool("Emit"));
    EXPECT_TRUE(animator.GetBool("Active"));
    EXPECT_EQ(animator.GetFloat("LoopTime"), 0.5f);
}

}  // namespace
