// Rotatable blocks: which balls a facing reflects, bounces back or lets pass; the bounce's
// timing and trail split; taps and the turning sweep.

#include <cmath>

#include "Game/Pieces/HalfBlock.h"
#include "Game/Pieces/QuarterBlock.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "game/balls/BallWorld.h"

namespace {

using balltest::BallWorld;
using engine::Vector2;

// Sends balls at blocks that can turn and compares what becomes of them with the facing, then
// checks how taps, queued turns and the turning collider change that facing. Most tests hand the
// contact to the ball themselves and step to an exact instant, while the sweep test uses real
// physics contacts. MakeRotatable puts the block in the cell from (1, 0) to (2, 1), so its sides
// are met at their middles. A turn closes the box until RotationDone is called, and a tap in the
// meantime is kept for later.
enum class Outcome { Reflect, BounceBack, Pass };

class RotatableBlockTest : public BallWorld {
protected:
    template <class T>
    T& MakeRotatable(bool physical = false) {
        // Without `physical` the block makes no contacts of its own, so a test decides when the
        // ball meets it.
        T& block = MakeBlock<T>({1.5f, 0.5f}, physical);
        // The curve rises to 0.25 halfway and returns to 0, so a bounced ball goes in and comes
        // out at the place where it entered.
        block.movementCurve = engine::AnimationCurve({{0, 0}, {0.5f, 0.25f}, {1, 0}});
        return block;
    }
    // The next instant of the collision grid at least a few steps ahead.
    double NextInstant() const { return std::ceil((Now() + 0.1) / 0.25) * 0.25; }

    // Launches a ball that reaches `point` at `instant` and hands it the contact three steps
    // before, as the physics would.
    Ball& Approach(Block& block, Vector2 point, Vector2 direction, double instant) {
        StepUntil(instant - 0.06);
        // The instant given here is still ahead of the clock, so the ball starts before the point
        // and passes through it at that time.
        Ball& ball = Launch(point, direction, instant);
        ball.OnTriggerEnter2D(*block.GetComponent<engine::Collider2D>());
        return ball;
    }
};

// Just one of the two facings counts in a case, chosen by `half`, and the other is left at its
// default value.
struct ClassCase {
    const char* name;
    bool half;
    Direction quarterFace;
    Orientation halfFace;
    Vector2 point, direction;
    Outcome outcome;
    Vector2 leaving;  // direction right after the instant (Reflect) or after the bounce
};

TEST_F(RotatableBlockTest, EachFacingReflectsBouncesBackOrLetsPass) {
    // Follow a ball half a unit into the cell to see why it bounces. From (1, 0.5) moving up it
    // would come out at (1.5, 1), which is the face of a quarter Up, so it is turned back. Moving
    // down it comes out at (1.5, 0), where there is no face, and passes. A half NE has faces on
    // top and right, so a ball from (1.5, 0) heading for (2, 0.5) bounces there but passes a
    // quarter Up.
    const ClassCase cases[] = {
        {"quarter Up, from above",
         false,
         Direction::Up,
         {},
         {1.5f, 1},
         {1, -1},
         Outcome::Reflect,
         {1, 1}},
        {"quarter Up, in from the left moving up",
         false,
         Direction::Up,
         {},
         {1, 0.5f},
         {1, 1},
         Outcome::BounceBack,
         {-1, -1}},
        {"quarter Up, in from the right moving up",
         false,
         Direction::Up,
         {},
         {2, 0.5f},
         {-1, 1},
         Outcome::BounceBack,
         {1, -1}},
        {"quarter Up, in from below",
         false,
         Direction::Up,
         {},
         {1.5f, 0},
         {1, 1},
         Outcome::Pass,
         {1, 1}},
        {"quarter Up, in from the left moving down",
         false,
         Direction::Up,
         {},
         {1, 0.5f},
         {1, -1},
         Outcome::Pass,
         {1, -1}},
        {"half NE, onto the top face",
         true,
         {},
         Orientation::NE,
         {1.5f, 1},
         {-1, -1},
         Outcome::Reflect,
         {-1, 1}},
        {"half NE, onto the right face",
         true,
         {},
         Orientation::NE,
         {2, 0.5f},
         {-1, -1},
         Outcome::Reflect,
         {1, -1}},
        {"half NE, in from the left moving up",
         true,
         {},
         Orientation::NE,
         {1, 0.5f},
         {1, 1},
         Outcome::BounceBack,
         {-1, -1}},
        {"half NE, in from below moving right",
         true,
         {},
         Orientation::NE,
         {1.5f, 0},
         {1, 1},
         Outcome::BounceBack,
         {-1, -1}},
        {"half NE, in from the left moving down",
         true,
         {},
         Orientation::NE,
         {1, 0.5f},
         {1, -1},
         Outcome::Pass,
         {1, -1}},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.name);
        RotatableBlock* block = nullptr;
        if (c.half) {
            // The facing is set before the ball is sent, because it decides what the contact does.
            block = &MakeRotatable<HalfBlock>();
            static_cast<HalfBlock*>(block)->faceOrientation = c.halfFace;
        } else {
            block = &MakeRotatable<QuarterBlock>();
            static_cast<QuarterBlock*>(block)->faceDirection = c.quarterFace;
        }
        double instant = NextInstant();
        Ball& ball = Approach(*block, c.point, c.direction, instant);
        StepUntil(instant);
        switch (c.outcome) {
            case Outcome::Reflect:
                EXPECT_EQ(ball.MoveDirection(), c.leaving);
                // A reflection is over at the instant itself, so the ball is no longer tied to the
                // block.
                EXPECT_FALSE(BallProbe::CurrentBlock(ball));
                break;
            case Outcome::BounceBack:
                EXPECT_EQ(ball.MoveDirection(), c.direction) << "it keeps its direction while held";
                EXPECT_EQ(BallProbe::CurrentBlock(ball), block);
                // A bounce holds the ball for 0.25 s, and the direction turns round only when it
                // is let go.
                StepUntil(instant + 0.25);
                EXPECT_EQ(ball.MoveDirection(), c.leaving)
                    << "back along its own path half a unit later";
                EXPECT_FALSE(BallProbe::CurrentBlock(ball));
                break;
            case Outcome::Pass:
                EXPECT_EQ(ball.MoveDirection(), c.direction);
                EXPECT_FALSE(BallProbe::CurrentBlock(ball));
                // The direction alone can't tell a pass from a contact that was never looked at,
                // so the contact must also be marked as handled.
                EXPECT_TRUE(BallProbe::Pending(ball).handled());
                break;
        }
        // All cases use the same cell, so both the ball and the block have to go before the next
        // one starts.
        ball.Remove();
        engine::DestroyImmediate(&block->gameObject());
        Steps(1);
    }
}

TEST_F(RotatableBlockTest, ABounceSplitsTheTrailOnceAtItsDeepestPointAndLeavesFromTheEntry) {
    QuarterBlock& block = MakeRotatable<QuarterBlock>();
    // Steps fall at 0.12 and 0.14 after the instant: one step spans the midpoint.
    double instant = NextInstant();
    Ball& ball = Approach(block, {1, 0.5f}, {1, 1}, instant);
    StepUntil(instant);
    int splits = 0;
    Trail* trail = BallProbe::TrailEffect(ball);
    while (BallProbe::CurrentBlock(ball)) {
        Step(0.02);
        // A split shows as a new trail object on the ball, so comparing the pointer after each
        // step counts the splits.
        if (BallProbe::TrailEffect(ball) != trail) {
            ++splits;
            trail = BallProbe::TrailEffect(ball);
            EXPECT_NEAR(Now() - instant, 0.125, 0.02) << "at the middle of the bounce";
        }
        // Ends the test if the ball is never released, where the loop would otherwise run for
        // ever.
        ASSERT_LT(Now(), instant + 1) << "the bounce never ended";
    }
    EXPECT_EQ(splits, 1);
    EXPECT_EQ(ball.MoveDirection(), (Vector2{-1, -1}));
    Steps(5);
    // A ball freed 0.26 after the instant is looked at five steps later, at 0.36. That gives 0.13
    // here, and at two units a second a place of (0.74, 0.24).
    double since = Now() + 0.02 - (instant + 0.25);  // one step past, as the physics left it
    Vector2 p = BallProbe::BodyPosition(ball);
    EXPECT_NEAR(p.x, 1 - 2 * since, 1e-3);
    EXPECT_NEAR(p.y, 0.5 - 2 * since, 1e-3);
}

TEST_F(RotatableBlockTest, TapsTurnTheFacingAndFullTurnsRestoreIt) {
    QuarterBlock& quarter = MakeRotatable<QuarterBlock>();
    HalfBlock& half = MakeBlock<HalfBlock>({3.5f, 0.5f}, false);
    engine::PointerEventData tap;
    const Direction quarterTurns[] = {Direction::Right, Direction::Down, Direction::Left,
                                      Direction::Up};
    for (Direction expected : quarterTurns) {
        // This block has no animator, so the facing changes within the tap and the next tap can
        // follow at once. A quarter block turns clockwise by 90 degrees, from Up to Right.
        quarter.OnPointerDown(tap);
        EXPECT_EQ(quarter.faceDirection, expected);
    }
    // A half block has two facings and turns by 180 degrees, so two taps bring it back to NE.
    half.OnPointerDown(tap);
    EXPECT_EQ(half.faceOrientation, Orientation::SW);
    EXPECT_EQ(half.AlignmentDirection(), Direction::Down);
    half.OnPointerDown(tap);
    EXPECT_EQ(half.faceOrientation, Orientation::NE);
}

TEST_F(RotatableBlockTest, ATapDuringATurnTurnsTheBlockWhenTheTurnIsDone) {
    QuarterBlock& block = MakeRotatable<QuarterBlock>();
    auto& animator = block.gameObject().AddComponent<engine::Animator>();
    // The controller is empty and sends no end event, so the turn stays open until the test calls
    // RotationDone itself.
    animator.SetController(std::make_shared<engine::AnimatorController>());
    block.animator = &animator;
    engine::PointerEventData tap;
    block.OnPointerDown(tap);
    EXPECT_EQ(block.faceDirection, Direction::Right);
    ASSERT_TRUE(block.Turning());
    // More taps than the queue holds. Three are kept, as the three turns below show, and the other
    // two are dropped.
    for (int i = 0; i < 5; ++i) block.OnPointerDown(tap);
    EXPECT_EQ(block.faceDirection, Direction::Right) << "the facing waits for the picture";
    EXPECT_EQ(block.QueuedTurns(), RotatableBlock::MAX_QUEUED_TURNS);
    // The turn animation's end event, once per turn.
    const Direction next[] = {Direction::Down, Direction::Left, Direction::Up};
    for (Direction d : next) {
        // Ending one turn starts the next from the queue, so the facing moves on and the block is
        // still turning after the call.
        block.RotationDone();
        EXPECT_EQ(block.faceDirection, d);
        EXPECT_TRUE(block.Turning());
        EXPECT_FALSE(block.blockCollider.get()->enabled()) << "off again for the kept turn";
    }
    // The queue is empty by now, so this call ends the turning and opens the box again. One turn
    // and three kept ones make a full circle back to Up.
    block.RotationDone();
    EXPECT_FALSE(block.Turning());
    EXPECT_TRUE(block.blockCollider.get()->enabled());
    EXPECT_EQ(block.faceDirection, Direction::Up);
}

TEST_F(RotatableBlockTest, TheTurningSweepRemovesABallItMeets) {
    QuarterBlock& block = MakeRotatable<QuarterBlock>(true);
    auto& sweepGo = engine::GameObject::Create("Sweep");
    sweepGo.SetLayer(Layers::TurningBlock());
    // Parented without keeping its world place, so the sweep sits on the block's own position.
    sweepGo.transform().SetParent(&block.transform(), false);
    auto& sweep = sweepGo.AddComponent<engine::PolygonCollider2D>();
    sweep.SetIsTrigger(true);
    sweep.SetEnabled(false);
    block.rotateCollider = &sweep;

    // A ball moving away from the block, inside its cell: the box ignores it.
    Ball& ball = Launch({1.6f, 0.6f}, {1, 1}, Now());
    Steps(1);
    ASSERT_TRUE(ball.Active());

    // The order matters: Rotate switches the box off, the sweep is on only between the two calls
    // below, and RotationDone brings the box back.
    block.Rotate(1);
    EXPECT_FALSE(block.blockCollider.get()->enabled()) << "no contacts with the box while turning";
    block.EnableRotateCollider();
    // The ball moves 0.04 a step along each axis, so after these three it would be near (1.76,
    // 0.76), still inside the cell. It is gone because the sweep met it and not because it left.
    Steps(3);
    EXPECT_FALSE(ball.Active()) << "the sweep removed it";
    block.DisableRotateCollider();
    block.RotationDone();
    EXPECT_TRUE(block.blockCollider.get()->enabled());
    EXPECT_FALSE(sweep.enabled());
}

}  // namespace
