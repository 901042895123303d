// Ball motion, lifetime, teleporting and trails, on a running engine with real physics.

#include "Util/AnimatorParameters.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "game/balls/BallWorld.h"

namespace {

using balltest::BallWorld;
using engine::Vector2;

// Launches balls into a stepped physics world and checks where they are, when they retire and what
// happens to their trails. One step lasts 0.02 s, and BallProbe reaches the state a ball does not
// expose. Retirement takes two stages: clearing or teleporting a ball sets its death clock to 0,
// and the ball's next step sees that the clock has passed it, deactivates the ball and frees it
// for the pool. Until that step a finished ball is still active and can be read.
class BallTest : public BallWorld {};

Vector2 BodyAt(const Ball& ball) {
    return BallProbe::BodyPosition(ball);
}

TEST_F(BallTest, RetiresInTheFirstStepWhoseClockHasReachedItsDeathClock) {
    struct Case {
        const char* name;
        double deathAfterNextStep;  // death clock relative to the DSP clock of the next step
        bool retired;
    };
    const Case cases[] = {
        {"death clock equal to now", 0, true},
        {"death clock in the past", -0.5, true},
        {"death clock just ahead", 0.001, false},
    };
    for (const Case& c : cases) {
        Ball& ball = Launch({0.5f, 0}, {1, 1}, Now());
        // Set relative to the coming step, 0.02 s ahead, since that is when the ball compares the
        // clocks. An offset of 0 must already retire it.
        BallProbe::SetDeathClock(ball, Now() + 0.02 + c.deathAfterNextStep);
        Steps(1);
        EXPECT_EQ(!ball.Active(), c.retired) << c.name;
        EXPECT_EQ(!BallProbe::HasConfig(ball), c.retired) << c.name;
        EXPECT_EQ(BallProbe::TrailEffect(ball) == nullptr, c.retired)
            << c.name << ": the trail goes with the ball";
        // Ends the ball that survived its case; for the two that retired by themselves it must not
        // hand them back a second time.
        ball.Remove();
        Steps(1);
    }
    // One ball object serves all three cases in turn, so a single free entry shows that none was
    // returned twice.
    EXPECT_EQ(balls->FreeCount(), 1u) << "every retired ball went back to the pool once";
}

TEST_F(BallTest, LivesItsConfiguredBeatsFromTheBeatItWasTakenIn) {
    StepUntil(12.0);  // on a beat
    Ball& ball = Launch({0.5f, 0}, {1, 1}, Now());
    // 16 beats of 0.5 s are 8 s, so a ball taken at 12.0 dies at 20.0.
    EXPECT_DOUBLE_EQ(BallProbe::DeathClock(ball), 12.0 + 16 * 0.5);
    EXPECT_DOUBLE_EQ(BallProbe::Speed(ball), 2.0);
}

TEST_F(BallTest, ChangeDirectionWithAPastClockPlacesTheBallWhereTheSegmentHasCarriedIt) {
    Steps(3);
    Ball* ball = balls->Get({0, 0}, ColorType::Red);
    ASSERT_NE(ball, nullptr);
    // At 2 units per second on each axis, 0.25 s covers 0.5 units, which takes the ball from (0.5,
    // 0) along (-1, 1) to (0, 0.5).
    double halfBeatAgo = Now() - 0.25;
    ball->ChangeDirection({0.5f, 0}, halfBeatAgo, {-1, 1});
    Vector2 p = BodyAt(*ball);
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.5f, 1e-4f);
    EXPECT_EQ(ball->MoveDirection(), (Vector2{-1, 1}));
    EXPECT_NEAR(BallProbe::BodyVelocity(*ball).x, -2.0f, 1e-5f);

    // The physics step carries it on along the same line.
    Steps(5);
    p = BodyAt(*ball);
    // Five steps are 0.1 s, another 0.2 units on each axis.
    EXPECT_NEAR(p.x, -0.2f, 1e-4f);
    EXPECT_NEAR(p.y, 0.7f, 1e-4f);
}

TEST_F(BallTest, ZeroDirectionComponentsMoveAlongPlusOne) {
    Ball& ball = Launch({0, 0}, {0, -3}, Now());
    // Only the sign of a component counts: -3 becomes -1, and 0 is treated as positive.
    EXPECT_EQ(ball.MoveDirection(), (Vector2{1, -1}));
}

TEST_F(BallTest, TeleportGivesANewBallWithAFreshLifetimeAndRetiresTheOldOne) {
    Ball& old = Launch({0.5f, 0}, {1, 1}, Now());
    // The five steps below use up 0.1 s of this, so the ball is still alive when it teleports and
    // the new one cannot have inherited a full lifetime.
    BallProbe::SetDeathClock(old, Now() + 0.2);  // nearly over
    Steps(5);
    Vector2 oldAt = BodyAt(old);
    Ball* fresh = old.Teleport({3.5f, 2}, Now());
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, &old);
    EXPECT_DOUBLE_EQ(BallProbe::DeathClock(*fresh), config->NextDeathClock());
    EXPECT_EQ(fresh->MoveDirection(), old.MoveDirection());
    EXPECT_EQ(BallProbe::DeathClock(old), 0);
    EXPECT_NEAR(BodyAt(*fresh).x, 3.5f, 1e-4f);

    engine::TrailRenderer* oldTrail = BallProbe::TrailEffect(old)->trailRenderer();
    // The comparison of the last two points below needs at least two of them.
    ASSERT_GE(oldTrail->positionCount(), 2);
    engine::Vector3 end = oldTrail->GetPosition(oldTrail->positionCount() - 1);
    // The old trail ends on the 0.25 grid point nearest to where the ball was, not at its exact
    // position.
    EXPECT_FLOAT_EQ(end.x, GridAligned::SnapWithFactor(engine::Vector3(oldAt), 0.25f).x);
    EXPECT_FLOAT_EQ(end.y, GridAligned::SnapWithFactor(engine::Vector3(oldAt), 0.25f).y);
    EXPECT_LT(end.z, oldTrail->GetPosition(oldTrail->positionCount() - 2).z) << "cut at the end";

    Steps(1);
    EXPECT_FALSE(old.Active());
    EXPECT_TRUE(fresh->Active());
}

TEST_F(BallTest, SettingTheSameColourStillSplitsTheTrailAtTheNearestEdgeMidpoint) {
    Ball& ball = Launch({0.5f, 0}, {1, 1}, Now());
    Steps(6);
    Trail* before = BallProbe::TrailEffect(ball);
    ASSERT_NE(before, nullptr);
    int orderBefore = before->trailRenderer()->sortingOrder();
    ball.SetColor(ColorType::Red);
    Trail* after = BallProbe::TrailEffect(ball);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(before->trailRenderer()->sortingOrder(), orderBefore - 1)
        << "the old trail draws below";
    EXPECT_TRUE(after->adjustNextFrame()) << "the new trail starts at the split point";
    EXPECT_EQ(ball.Color(), ColorType::Red);

    ball.SetColor(ColorType::White);
    EXPECT_EQ(ball.Color(), ColorType::Red) << "White keeps the colour";
    EXPECT_EQ(ball.GetComponent<AssetSwap>()->currentColor(), ColorType::Red);
}

TEST_F(BallTest, ClearCellRetiresTheBallsWhoseCollidersOverlapTheBoxAroundThePosition) {
    struct Case {
        const char* name;
        Vector2 offset;  // of the ball from the cleared position
        bool cleared;
    };
    // Default clearArea 1 x 1 and a ball radius of 0.2: the circle, not its bounding box, counts.
    const Case cases[] = {
        {"in the middle", {0, 0}, true},
        {"overlapping the right side", {0.65f, 0}, true},
        {"clear of the right side", {0.75f, 0}, false},
        {"overlapping the corner", {0.6f, 0.6f}, true},
        {"beside the corner, inside its bounding box", {0.66f, -0.66f}, false},
    };
    std::vector<Ball*> launched;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Cells lie 10 units apart, so clearing one cannot reach the ball of another.
        Vector2 cell{10.0f * static_cast<float>(i), 0};
        // Arrives at the point in the next step.
        launched.push_back(&Launch(cell + cases[i].offset, {1, 1}, Now() + 0.02));
    }
    // Stands in the first cleared cell, to show that a block there is left alone.
    Block& wall = MakeBlock({0, 0});
    Steps(1);
    for (size_t i = 0; i < std::size(cases); ++i)
        balls->ClearCell({10.0f * static_cast<float>(i), 0});
    balls->ClearCell({0, 40});  // nobody there
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(BallProbe::DeathClock(*launched[i]) == 0, cases[i].cleared) << cases[i].name;
        EXPECT_TRUE(launched[i]->Active()) << cases[i].name << ": retired only in its next step";
    }
    Steps(1);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(!launched[i]->Active(), cases[i].cleared) << cases[i].name;
    EXPECT_TRUE(wall.enabled()) << "only balls are cleared";
}

TEST_F(BallTest, JumpingFiresTheJumpTriggerOnlyWhenItChanges) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddParameter("Jump", engine::AnimatorControllerParameterType::Trigger);
    controller->AddLayer("Base Layer");
    controller->AddState(0, "Rolling");
    Ball& ball = Launch({0.5f, 0}, {1, 1}, Now());
    auto& animator = ball.gameObject().AddComponent<engine::Animator>();
    animator.SetController(controller);
    BallProbe::SetAnimator(ball, animator);

    struct Step {
        bool jumping;
        bool fired;
    };
    // The trigger fires on the change from not jumping to jumping. Staying in the air or landing
    // fires nothing, but landing makes the next jump count again.
    const Step steps[] = {
        {false, false}, {true, true}, {true, false}, {false, false}, {true, true}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        // A trigger stays set until it is consumed or reset, so one left from the previous step
        // would look like a new one.
        animator.ResetTrigger(AnimatorParameters::Jump);
        ball.SetJumping(steps[i].jumping);
        EXPECT_EQ(animator.GetBool(AnimatorParameters::Jump), steps[i].fired) << "step " << i;
    }
}

}  // namespace
