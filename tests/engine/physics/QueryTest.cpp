// Overlap queries by layer mask, the pointer ray query, and colliders authored in content.

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"
#include "support/LogCapture.h"

using namespace engine;
using namespace physicstest;

namespace {

// Block and ball overlap for x between 0.4 and 0.5, so the point (0.45, 0) lies in both and shows
// what a mask keeps. The ghost stands apart on a layer the collision matrix pairs with nothing,
// yet queries must still find it: they filter by mask, not by matrix.
class QueryTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        block = &Box("Block", {0, 0});            // [-0.5, 0.5]^2
        ball = &Ball("Ball", {0.6f, 0}, {0, 0});  // radius 0.2: x in [0.4, 0.8]
        ghost = &Box("Ghost", {5, 5}, {1, 1}, GHOST);
        Step(0.02);
    }
    std::vector<std::string> Names(const std::vector<Collider2D*>& hits) {
        std::vector<std::string> names;
        for (auto* c : hits) names.push_back(c->gameObject().name());
        return names;
    }
    // Sets one bit per layer number: BALL, 6, gives 64, and BALL with BLOCK gives 64 + 128 = 192.
    static uint32_t Mask(std::initializer_list<int> layers) {
        uint32_t m = 0;
        for (int l : layers) m |= 1u << l;
        return m;
    }
    GameObject *block = nullptr, *ball = nullptr, *ghost = nullptr;
    std::vector<Collider2D*> hits;
};

struct QueryCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture and must take the mask
    // as an argument.
    int (*query)(std::vector<Collider2D*>& out, uint32_t mask);
    std::vector<int> layers;  // empty: all layers
    // Compared as a list, so the order of the hits counts as well as the names.
    std::vector<std::string> expected;
};

const QueryCase QUERY_CASES[] = {
    {"PointInBoth",
     [](auto& out, uint32_t m) {
         return Physics2D::OverlapPointAll({0.45f, 0}, out, m);
     },
     {},
     {"Block", "Ball"}},
    {"PointMaskedToBall",
     [](auto& out, uint32_t m) {
         return Physics2D::OverlapPointAll({0.45f, 0}, out, m);
     },
     {BALL},
     {"Ball"}},
    {"PointMaskedAway",
     [](auto& out, uint32_t m) {
         return Physics2D::OverlapPointAll({0.45f, 0}, out, m);
     },
     {GHOST},
     {}},
    {"PointOutsideTheCircleButInItsBox",
     [](auto& out, uint32_t m) {
         // The point is 0.18 right of and 0.18 above the ball's centre. Each offset is under the
         // radius, but the distance is about 0.255, so a test against the circle's bounding box
         // would wrongly hit.
         return Physics2D::OverlapPointAll({0.78f, 0.18f}, out, m);
     },
     {},
     {}},
    {"AxisAlignedBoxBetween",
     [](auto& out, uint32_t m) {
         // Covers 2 to 3 on both axes, between the ball's end at 0.8 and the ghost's start at 4.5.
         return Physics2D::OverlapBoxAll({2.5f, 2.5f}, {1, 1}, 0, out, m);
     },
     {},
     {}},
    {"RotatedBarAlongTheDiagonal",
     [](auto& out, uint32_t m) {
         // The angle is in degrees. Half the length, 4, turned by 45 reaches 2.83 along each axis,
         // so the bar runs from about -0.33 to 5.33 and enters both boxes.
         return Physics2D::OverlapBoxAll({2.5f, 2.5f}, {8, 0.2f}, 45, out, m);
     },
     {},
     {"Block", "Ghost"}},  // the ball is 0.42 from the diagonal, beyond the bar's 0.1 + 0.2
    {"RotatedBarMasked",
     [](auto& out, uint32_t m) {
         return Physics2D::OverlapBoxAll({2.5f, 2.5f}, {8, 0.2f}, 45, out, m);
     },
     {BLOCK, GHOST},
     {"Block", "Ghost"}},
    {"FlatBarMissesAll",
     [](auto& out, uint32_t m) {
         // The same bar unturned covers y from 2.4 to 2.6, above the block's top at 0.5 and below
         // the ghost's bottom at 4.5.
         return Physics2D::OverlapBoxAll({2.5f, 2.5f}, {8, 0.2f}, 0, out, m);
     },
     {},
     {}},
    {"CellBoxWithTheBallOnItsEdge",
     [](auto& out, uint32_t m) {
         // The box begins at x = 0.6, exactly the ball's centre, so half of the ball lies inside.
         return Physics2D::OverlapBoxAll({1.1f, 0}, {1, 1}, 0, out, m);
     },
     {BALL},
     {"Ball"}},
    {"Circle",
     [](auto& out, uint32_t m) {
         // The centre is outside the ghost, but the circle reaches x = 4.6, past the ghost's left
         // edge at 4.5.
         return Physics2D::OverlapCircleAll({4.4f, 5}, 0.2f, out, m);
     },
     {},
     {"Ghost"}},
};

// GoogleTest finds this by argument lookup and prints the case name instead of raw bytes when a
// case fails.
void PrintTo(const QueryCase& c, std::ostream* os) {
    *os << c.name;
}

class Queries : public QueryTest, public ::testing::WithParamInterface<QueryCase> {};

// The returned count is checked apart from the list, so a query can't fill one correctly and
// report the other wrongly.
TEST_P(Queries, FindTheShapesOnTheMaskedLayers) {
    const QueryCase& c = GetParam();
    uint32_t mask = c.layers.empty() ? Physics2D::ALL_LAYERS : 0;
    for (int l : c.layers) mask |= 1u << l;
    int n = c.query(hits, mask);
    EXPECT_EQ(Names(hits), c.expected);
    EXPECT_EQ(n, static_cast<int>(c.expected.size()));
}

INSTANTIATE_TEST_SUITE_P(Shapes, Queries, ::testing::ValuesIn(QUERY_CASES),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(QueryTest, FirstHitAndWhatLeftTheSimulation) {
    EXPECT_EQ(Physics2D::OverlapPoint({0.45f, 0}), block->GetComponent<BoxCollider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({0.45f, 0}, Mask({BALL})),
              ball->GetComponent<CircleCollider2D>());
    // No step follows, so disabling a collider must take it out of queries at once.
    block->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0.45f, 0}, Mask({BLOCK})), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0.45f, 0}), ball->GetComponent<CircleCollider2D>());
}

TEST_F(QueryTest, QueriesSeeTransformMovesAfterTheStepOrASync) {
    ghost->transform().SetPosition({0, 3, 0});
    // The query still sees the ghost where the last step left it; the move alone doesn't reach the
    // physics world.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 3}), nullptr);
    Physics2D::SyncTransforms();
    EXPECT_EQ(Physics2D::OverlapPoint({0, 3}), ghost->GetComponent<BoxCollider2D>());
}

TEST_F(QueryTest, BoundsFollowScaleAndOffset) {
    auto& box = *block->GetComponent<BoxCollider2D>();
    box.SetOffset({1, 0});
    block->transform().SetLocalScale({2, 3, 1});
    Step(0.02);
    // Scale applies to the offset as well as the size: the centre moves to 1 * 2 = 2, and the half
    // sizes become 0.5 * 2 = 1 and 0.5 * 3 = 1.5. The box then covers x from 1 to 3, which holds
    // 2.9 but no longer 0.45.
    Bounds b = box.bounds();
    EXPECT_NEAR(b.center.x, 2, 1e-5f);
    EXPECT_NEAR(b.extents.x, 1, 1e-5f);
    EXPECT_NEAR(b.extents.y, 1.5f, 1e-5f);
    EXPECT_TRUE(box.OverlapPoint({2.9f, 1.4f}));
    EXPECT_FALSE(box.OverlapPoint({0.45f, 0}));
}

TEST_F(QueryTest, PointerRaycastPutsTheNearestFirst) {
    ball->transform().SetPosition({0.6f, 0, -1});  // nearer the viewer
    GameObject& later = Box("Later", {0.45f, 0}, {0.2f, 0.2f});
    Step(0.02);
    Physics2D::PointerRaycast({0.45f, 0}, hits);
    // Ball leads by its lower z. Later and Block share z = 0, and there the one created later is
    // expected first.
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"Ball", "Later", "Block"}));
    (void)later;
}

// ---- content
// --------------------------------------------------------------------------------------

TEST_F(PhysicsTest, CollidersAndBodiesReadFromContent) {
    Json j = Json::parse(R"({"name": "Slider", "layer": "Block", "components": [
        {"type": "Rigidbody2D", "bodyType": "Kinematic", "simulated": true},
        {"type": "BoxCollider2D", "size": [2, 0.5], "offset": [0.5, 0], "isTrigger": true},
        {"type": "CircleCollider2D", "radius": 0.25},
        {"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [0, 1]]}]})");
    LoadContext ctx(eng().assets(), "slider.prefab.json");
    auto go = ContentLoader::ReadObject(j, ctx);
    // Runs after the object is read and before the errors are checked, so problems from both
    // stages show up in the context.
    ContentLoader::RunFixups(ctx);
    ASSERT_TRUE(ctx.errors.empty()) << ctx.errors.front();
    auto* box = go->GetComponent<BoxCollider2D>();
    EXPECT_EQ(go->GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_EQ(box->size(), (Vector2{2, 0.5f}));
    EXPECT_EQ(box->offset(), (Vector2{0.5f, 0}));
    EXPECT_TRUE(box->isTrigger());
    EXPECT_FLOAT_EQ(go->GetComponent<CircleCollider2D>()->radius(), 0.25f);
    EXPECT_EQ(go->GetComponent<PolygonCollider2D>()->points().size(), 3u);

    Json bad = Json::parse(
        R"({"name": "Odd", "components": [{"type": "Rigidbody2D", "bodyType": "Floating"}]})");
    LoadContext badCtx(eng().assets(), "odd.prefab.json");
    auto odd = ContentLoader::ReadObject(bad, badCtx);
    ASSERT_FALSE(badCtx.errors.empty());
    // The message has to name the file, the object, the field and the rejected value, so an author
    // can find the mistake from the log alone.
    EXPECT_NE(badCtx.errors.front().find("odd.prefab.json: object 'Odd', field "
                                         "'Rigidbody2D.bodyType': unknown value 'Floating'"),
              std::string::npos)
        << badCtx.errors.front();
}

TEST_F(PhysicsTest, EmptyShapesTakeNoPartAndSayWhy) {
    // Capture begins before the box exists, so the warning is caught whether it comes at creation
    // or at the step.
    testsupport::LogCapture log;
    auto& warnings = log.texts;
    // Zero width leaves no area. The ball is placed right on it, so an empty log means the shape
    // took no part, not that nothing was near.
    GameObject& flat = Box("Flat", {0, 0}, {0, 1});
    Ball("Ball", {0, 0}, {0, 0});
    Step(0.02);
    EXPECT_FALSE(flat.GetComponent<BoxCollider2D>()->isSimulated());
    EXPECT_TRUE(Log(flat).events.empty());
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.front().find("BoxCollider2D on 'Flat'"), std::string::npos)
        << warnings.front();
}

}  // namespace
