// The contact ring and the block protocol: records, approach, order of calls, timing.

#include "Game/Balls/EdgeElement.h"
#include "game/balls/BallWorld.h"

namespace {

using balltest::BallWorld;
using balltest::SpyBlock;
using engine::Vector2;

// Drives a ball against spy blocks and reads back the contact records it keeps. A contact comes
// either from physics, through a block's enabled box, or from the test calling OnTriggerEnter2D
// with the box off, so that it arrives once and at a known step. Stepping the world then makes the
// ball judge, prepare and resolve its records while the spies count.
class CollisionQueueTest : public BallWorld {
protected:
    // Looks the collider up by its base type and dereferences it unchecked, so the block must
    // carry one; MakeBlock adds a box even when it is switched off.
    engine::Collider2D& ColliderOf(Block& b) { return *b.GetComponent<engine::Collider2D>(); }
};

// The ball leaves (0.5, 0) at a beat moving (1, 1) and reaches the left face midpoint (1, 0.5)
// of the block in the cell [1, 2] x [0, 1] half a unit later.
TEST_F(CollisionQueueTest, APlainBlockReflectsABallFromItsLeftFaceOnTheBeat) {
    // The clock is stepped to 11.0 first, so the segment starts at the present. Covering 0.5 on
    // each axis in 0.25 s means 2 units per second per axis, which puts the contact at 11.25.
    StepUntil(11.0);
    SpyBlock& block = MakeBlock({1.5f, 0.5f});
    Ball& ball = Launch({0.5f, 0}, {1, 1}, 11.0);
    StepUntil(11.25);
    ASSERT_EQ(block.resolveCalls, 1);
    EXPECT_EQ(block.prepareCalls, 1);
    EXPECT_LT(block.prepareFixedTime, block.resolveFixedTime) << "the note is scheduled ahead";
    const Ball::Collision& c = block.lastResolved;
    EXPECT_EQ(c.point, (Vector2{1, 0.5f}));
    EXPECT_DOUBLE_EQ(c.clock, 11.25);
    EXPECT_EQ(c.comingFrom, Direction::Left);
    EXPECT_EQ(c.headingFor, Direction::Up);
    EXPECT_EQ(ball.MoveDirection(), (Vector2{-1, 1}));

    // The new segment is anchored at the face midpoint and the instant. Between frames the
    // body stands where the step's physics has carried it: one step past the step's time.
    Steps(5);
    // The step that reaches 11.25 stands at 11.26 on the 0.02 grid, and five more give 11.36. With
    // the extra step, `since` is 0.13, so the body is expected near (0.74, 0.76).
    Vector2 p = BallProbe::BodyPosition(ball);
    double since = Now() + 0.02 - 11.25;
    EXPECT_NEAR(p.x, 1 - 2 * since, 1e-3);
    EXPECT_NEAR(p.y, 0.5 + 2 * since, 1e-3);
    EXPECT_EQ(block.resolveCalls, 1) << "the resolved contact is not resolved again";
}

TEST_F(CollisionQueueTest, AContactWithABlockTheBallMovesAwayFromIsMarkedHandled) {
    SpyBlock& block = MakeBlock({1.5f, 0.5f}, false);
    // From (0.9, 0.6), left and up both lead away from the centre (1.5, 0.5), so neither component
    // approaches the block.
    Ball& ball = Launch({0.9f, 0.6f}, {-1, 1}, Now());
    ball.OnTriggerEnter2D(ColliderOf(block));
    ASSERT_EQ(ball.CollisionCount(), 1);
    Steps(1);
    EXPECT_TRUE(BallProbe::Pending(ball).handled());
    EXPECT_EQ(block.prepareCalls, 0);
    EXPECT_EQ(block.resolveCalls, 0);
    EXPECT_EQ(block.willCollideCalls, 0) << "the approach test fails first";
    EXPECT_FALSE(BallProbe::CurrentBlock(ball));
}

TEST_F(CollisionQueueTest, WhileOneBlockHoldsTheBallTheNextContactIsNotLookedAt) {
    StepUntil(11.0);
    SpyBlock& first = MakeBlock({1.5f, 0.5f}, false);
    SpyBlock& second = MakeBlock({1.5f, -0.5f}, false);
    // A hold larger than the number of steps keeps ResolveCollision answering false for the whole
    // test, so the first block stays in charge.
    first.hold = 1000;
    // At 2 units per second per axis the remaining 0.1 to the face midpoint (1, 0.5) takes 0.05 s,
    // so contact falls at 11.1. The twenty steps run on to 11.4 and leave well over five resolve
    // attempts.
    Ball& ball = Launch({0.9f, 0.4f}, {1, 1}, 11.0 + 0.05);
    ball.OnTriggerEnter2D(ColliderOf(first));
    ball.OnTriggerEnter2D(ColliderOf(second));
    ASSERT_EQ(ball.CollisionCount(), 2);
    int before = second.willCollideCalls;
    Steps(20);
    EXPECT_GT(first.resolveCalls, 5);
    EXPECT_EQ(second.willCollideCalls, before);
    EXPECT_EQ(second.prepareCalls, 0);
    EXPECT_EQ(BallProbe::CurrentBlock(ball), &first);

    // Trigger exit of the block in charge lets the ball go even though it never resolved.
    ball.OnTriggerExit2D(ColliderOf(first));
    EXPECT_FALSE(BallProbe::CurrentBlock(ball));
    EXPECT_EQ(ball.CollisionCount(), 1);
}

TEST_F(CollisionQueueTest, PrepareComesInTheFirstStepAndResolveInTheStepThatReachesTheInstant) {
    SpyBlock& block = MakeBlock({1.5f, 0.5f}, false);
    Ball& ball = Launch({0.9f, 0.4f}, {1, 1}, Now());
    ball.OnTriggerEnter2D(ColliderOf(block));
    // Aim the record three steps ahead.
    BallProbe::Pending(ball).clock = Now() + 3 * 0.02;
    double contactStep = engine::Time::fixedTime();
    Steps(1);
    EXPECT_EQ(block.prepareCalls, 1);
    EXPECT_EQ(block.resolveCalls, 0);
    Steps(1);
    EXPECT_EQ(block.resolveCalls, 0);
    Steps(1);
    EXPECT_EQ(block.resolveCalls, 1);
    EXPECT_NEAR(block.resolveFixedTime - contactStep, 3 * 0.02, 1e-9);
    EXPECT_EQ(block.prepareCalls, 1);
}

TEST_F(CollisionQueueTest, AfterABounceAnIgnoredContactIsJudgedAgainInTheSameStep) {
    StepUntil(11.0);
    SpyBlock& face = MakeBlock({1.5f, 0.5f});
    SpyBlock& below = MakeBlock({0.5f, -0.5f}, false);
    Ball& ball = Launch({0.5f, 0}, {1, 1}, 11.0);
    StepUntil(11.1);
    // Moving up and right, the ball leaves the block below: ignored.
    ball.OnTriggerEnter2D(ColliderOf(below));
    // By now the ball has moved a little over 0.2 on each axis, to about (0.7, 0.2), right of and
    // above the centre (0.5, -0.5), so both components lead away.
    Steps(1);
    ASSERT_TRUE(BallProbe::Pending(ball).handled());
    StepUntil(11.25);
    ASSERT_EQ(face.resolveCalls, 1);
    EXPECT_EQ(face.lastResolved.comingFrom, Direction::Left);
    // Reflected up and left from (1, 0.5), it now heads towards the block below on x.
    EXPECT_EQ(below.prepareCalls, 1);
    // Equal stamps show that the handled mark is dropped and the contact judged afresh within the
    // step of the bounce, without waiting for another trigger event.
    EXPECT_DOUBLE_EQ(below.prepareFixedTime, face.resolveFixedTime);
}

TEST_F(CollisionQueueTest, AFullRingDropsTheNewestContactAndStaysConsistent) {
    std::vector<SpyBlock*> blocks;
    for (int i = 0; i < 5; ++i)
        blocks.push_back(&MakeBlock({5.5f + static_cast<float>(i), 5.5f}, false));
    Ball& ball = Launch({0, 0}, {1, 1}, Now());
    // No step runs in this test, so nothing is judged or removed between the calls: five entries
    // meet room for four records, and the fifth is refused while the older four stay.
    for (SpyBlock* b : blocks) ball.OnTriggerEnter2D(ColliderOf(*b));
    EXPECT_EQ(ball.CollisionCount(), 4);
    ball.OnTriggerExit2D(ColliderOf(*blocks[4]));
    EXPECT_EQ(ball.CollisionCount(), 4) << "the dropped contact has no record to remove";
    for (int i = 0; i < 4; ++i) ball.OnTriggerExit2D(ColliderOf(*blocks[static_cast<size_t>(i)]));
    EXPECT_EQ(ball.CollisionCount(), 0);
    EXPECT_TRUE(BallProbe::RingEmpty(ball));
}

// Debug builds (the sanitizer build among them) check the ring at every change.
TEST_F(CollisionQueueTest, ARingThatLostItsPendingContactsStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "the ring's check is compiled in debug builds only";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<SpyBlock*> blocks;
    for (int i = 0; i < 3; ++i)
        blocks.push_back(&MakeBlock({5.5f + static_cast<float>(i), 5.5f}, false));
    Ball& ball = Launch({0, 0}, {1, 1}, Now());
    ball.OnTriggerEnter2D(ColliderOf(*blocks[0]));
    ball.OnTriggerEnter2D(ColliderOf(*blocks[1]));
    BallProbe::SetRingHead(ball, 2);  // the reader skipped both: the ring reads as empty
    EXPECT_DEATH(ball.OnTriggerEnter2D(ColliderOf(*blocks[2])),
                 "the contact ring lost a contact or reads past its end");
#endif
}

TEST_F(CollisionQueueTest, TheContactRecordNamesTheFaceAndTheMotionAlongIt) {
    struct Case {
        Vector2 ballAt, direction;
        Vector2 point;
        Direction comingFrom, headingFor;
    };
    // Block centred on (1.5, 0.5); the ball a little before each face midpoint.
    const Case cases[] = {
        {{0.85f, 0.35f}, {1, 1}, {1, 0.5f}, Direction::Left, Direction::Up},
        {{2.15f, 0.65f}, {-1, -1}, {2, 0.5f}, Direction::Right, Direction::Down},
        {{1.35f, 1.15f}, {1, -1}, {1.5f, 1}, Direction::Up, Direction::Right},
        {{1.65f, -0.15f}, {-1, 1}, {1.5f, 0}, Direction::Down, Direction::Left},
    };
    // One block serves the four cases. Each start lies 0.15 before the midpoint on both axes, such
    // as (0.85, 0.35) + (0.15, 0.15) = (1, 0.5); the component along the struck face gives
    // headingFor.
    SpyBlock& block = MakeBlock({1.5f, 0.5f}, false);
    for (const Case& c : cases) {
        Ball& ball = Launch(c.ballAt, c.direction, Now());
        ball.OnTriggerEnter2D(ColliderOf(block));
        const Ball::Collision& r = BallProbe::Pending(ball);
        EXPECT_EQ(r.point, c.point);
        EXPECT_EQ(r.comingFrom, c.comingFrom);
        EXPECT_EQ(r.headingFor, c.headingFor);
        ball.Remove();
        Steps(1);
    }
}

class HorizontalEdge : public EdgeElement {
    RONDO_OBJECT(HorizontalEdge, EdgeElement)
public:
    bool Horizontal() const override { return true; }
};

TEST_F(CollisionQueueTest, AHorizontalEdgePieceIsOnlyHitByBallsCrossingIt) {
    HorizontalEdge& edge = MakeBlock<HorizontalEdge>({1.5f, 1}, false);
    Ball& ball = Launch({1, 0.5f}, {1, 1}, Now());
    Ball::Collision c;
    c.ball = &ball;
    c.block = &edge;
    c.config = config;
    c.point = {1, 0.5f};
    for (Direction from : {Direction::Left, Direction::Right}) {
        c.comingFrom = from;
        EXPECT_FALSE(edge.WillCollideInternal(c));
    }
    for (Direction from : {Direction::Up, Direction::Down}) {
        c.comingFrom = from;
        EXPECT_TRUE(edge.WillCollideInternal(c));
    }
    EXPECT_TRUE(edge.IsApproaching(ball, {1, 0.5f})) << "moving (1, 1) towards (1.5, 1)";
    // Only x is turned; y still leads up to the edge. For the plain block in the bounce test one
    // approaching component was enough, here it is not.
    ball.SetMoveDirection({-1, 1});
    EXPECT_FALSE(edge.IsApproaching(ball, {1, 0.5f})) << "an edge piece needs both components";
}

}  // namespace
