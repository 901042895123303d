// Goals: catching a ball of their colour on the beat, letting others cross with a miss while
// dark, staying lit for a bar after the last catch, and telling the totem.

#include <cmath>
#include <memory>

#include "Game/Audio/ClipPlayer.h"
#include "Game/Pieces/Goal.h"
#include "Game/Progress/Totem.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/SoundTestSupport.h"
#include "game/balls/BallWorld.h"

namespace {

using balltest::BallWorld;
using engine::Vector2;

// Checks when a goal answers a ball, with contacts handed over by the test at chosen instants of
// the clock. MakeGoal wires up a complete goal, Approach brings a ball to a point at an instant,
// and the tests then step on and read the goal's pending clocks, the scheduled notes and the
// totem. Balls cover two units a second along each axis, so one that enters half a unit before the
// goal arrives 0.25 s later. The clock moves only by stepping, so an instant has to be chosen
// before the world is stepped towards it.
class GoalTest : public BallWorld {
protected:
    void SetUp() override {
        BallWorld::SetUp();
        sounds = &AddSoundManager();
        // Made here, before any goal exists, so that every goal a test builds has a totem in the
        // world.
        totem = &engine::GameObject::Create("Totem").AddComponent<Totem>();
    }

    // A red goal at `position` with a hit note, a miss note, miss particles and a miss swap.
    // Its box is off: the test hands the contacts to the ball as the physics would.
    Goal& MakeGoal(Vector2 position, ColorType color = ColorType::Red) {
        auto& go = engine::GameObject::Create("Goal");
        // The object stays inactive while its parts are added and wired, and is switched on at the
        // end, when Goal already has its colour, sounds and effects.
        go.SetActive(false);
        go.SetLayer(Layers::Block());
        go.transform().SetPosition({position.x, position.y, 0});
        auto& box = go.AddComponent<engine::BoxCollider2D>();
        box.SetIsTrigger(true);
        box.SetEnabled(false);
        auto& hit = go.AddComponent<ClipPlayer>();
        hit.sound = hitNote;
        // There are two players of the same type on this object, so a lookup by type couldn't tell
        // hit from miss. Goal is given each of them explicitly below.
        auto& miss = go.AddComponent<ClipPlayer>();
        miss.sound = missNote;
        auto& missGo = engine::GameObject::Create("Miss");
        missGo.transform().SetParent(&go.transform());
        auto& particles = missGo.AddComponent<engine::ParticleSystem>();
        auto& swap = missGo.AddComponent<AssetSwap>();
        Goal& goal = go.AddComponent<Goal>();
        goal.color = color;
        goal.sound = &hit;
        goal.missSound = &miss;
        goal.missParticles = &particles;
        goal.missSwap = &swap;
        go.SetActive(true);
        return goal;
    }

    // A ball that passes `point` at `instant` heading `direction`, handed its contact with the
    // goal a little before it gets there.
    Ball& Approach(Goal& goal, Vector2 point, Vector2 direction, double instant,
                   ColorType color = ColorType::Red) {
        // Three steps of 0.02 before the instant. At two units a second the ball covers 0.12 along
        // each axis in that time, so for the point (2, 1.5) and direction (1, 1) it starts at
        // (1.88, 1.38).
        StepUntil(instant - 0.06);
        Ball& ball = Launch(point - direction * 0.12f, direction, instant - 0.06);
        ball.SetColor(color);
        // The goal's box is disabled, so no contact would come by itself. Handing it over again or
        // leaving it out would change what the goal has pending.
        ball.OnTriggerEnter2D(*goal.GetComponent<engine::Collider2D>());
        return ball;
    }

    // Rounds up to the 0.25 s grid at least 0.1 s ahead, which leaves room for the 0.06 s lead in
    // Approach. At 0.2 this gives 0.5, because 0.25 would be too close.
    double NextInstant() const { return std::ceil((Now() + 0.1) / 0.25) * 0.25; }
    bool Scheduled(const std::shared_ptr<SoundClip>& note, double clock) const {
        // Looks for this very clip at this very clock, so a note scheduled for another instant
        // counts as not scheduled.
        return sounds->IsPlaying(TimedObject(clock, *note));
    }

    std::shared_ptr<SoundClip> hitNote = soundtest::MakeSound(soundtest::Clip(4800), 1);
    // Built like the hit note but a separate object, which is what lets Scheduled tell the two
    // apart.
    std::shared_ptr<SoundClip> missNote = soundtest::MakeSound(soundtest::Clip(4800), 1);
    SoundManager* sounds = nullptr;
    Totem* totem = nullptr;
};

TEST_F(GoalTest, ACatchIsHeardAtTheArrivalLitInTheFirstFrameAfterAndTheBallRetiredInTheNextStep) {
    Goal& goal = MakeGoal({2.5f, 2});
    Steps(1);
    double instant = NextInstant();
    Ball& ball = Approach(goal, {2, 1.5f}, {1, 1}, instant);
    Steps(1);
    // The ball passes (2, 1.5) at the instant and needs another 0.25 s for the half unit to the
    // goal at (2.5, 2).
    const double arrival = instant + 0.25;
    EXPECT_DOUBLE_EQ(goal.hitClock, arrival);
    EXPECT_DOUBLE_EQ(goal.deactivateClock, arrival + 2.0) << "one bar at 120 bpm in 4/4";
    EXPECT_TRUE(Scheduled(hitNote, arrival)) << "the note is asked for the arrival instant";
    EXPECT_EQ(totem->ActiveState(), 0);

    // The margin keeps rounding in the summed steps from running one frame too many, in which the
    // goal would already be lit.
    while (Now() < arrival - 1e-9) {
        EXPECT_EQ(totem->ActiveState(), 0) << "not lit before the arrival, at " << Now();
        EXPECT_GT(BallProbe::DeathClock(ball), 0);
        Step(0.02);
    }
    // The frame whose step reached the arrival: the ball is caught and the goal lit.
    EXPECT_DOUBLE_EQ(goal.hitClock, -1);
    EXPECT_EQ(totem->ActiveState(), 1);
    EXPECT_DOUBLE_EQ(totem->LastProgression(), arrival);
    EXPECT_EQ(BallProbe::DeathClock(ball), 0);
    EXPECT_TRUE(ball.Active()) << "retired in the next step, not this one";
    Steps(1);
    EXPECT_FALSE(ball.Active());
    EXPECT_FALSE(goal.missParticles->isPlaying());
}

TEST_F(GoalTest, ABallOfAnotherColourCrossesADarkGoalWithAMissInItsColour) {
    Goal& goal = MakeGoal({2.5f, 2});
    Steps(1);
    double instant = NextInstant();
    Ball& ball = Approach(goal, {2, 1.5f}, {1, 1}, instant, ColorType::Orange);
    Steps(1);
    const double arrival = instant + 0.25;
    EXPECT_TRUE(Scheduled(missNote, arrival));
    EXPECT_FALSE(Scheduled(hitNote, arrival));
    EXPECT_EQ(goal.missSwap->currentColor(), ColorType::Orange);
    EXPECT_TRUE(goal.missParticles->isPlaying());
    EXPECT_DOUBLE_EQ(goal.hitClock, -1);
    // Looks a little past the arrival, when the ball has left the goal, so a late catch or a block
    // still held would show.
    StepUntil(arrival + 0.1);
    EXPECT_GT(BallProbe::DeathClock(ball), 0);
    EXPECT_TRUE(ball.Active());
    EXPECT_EQ(ball.MoveDirection(), Vector2(1, 1)) << "it crosses in the same direction";
    EXPECT_FALSE(BallProbe::CurrentBlock(ball)) << "released";
    EXPECT_FALSE(goal.Lit());
    EXPECT_EQ(totem->ActiveState(), 0);
}

TEST_F(GoalTest, ALitGoalLetsOtherColoursThroughSilently) {
    Goal& goal = MakeGoal({2.5f, 2});
    Steps(1);
    double first = NextInstant();
    Approach(goal, {2, 1.5f}, {1, 1}, first);
    // The first catch arrives at 0.25 after its instant, so at 0.3 the goal is lit. The second
    // ball then arrives at 0.75, far inside the two seconds for which it stays lit.
    StepUntil(first + 0.3);
    ASSERT_TRUE(goal.Lit());
    double second = NextInstant();
    Ball& orange = Approach(goal, {2, 1.5f}, {1, 1}, second, ColorType::Orange);
    Steps(1);
    EXPECT_FALSE(Scheduled(missNote, second + 0.25));
    EXPECT_FALSE(goal.missParticles->isPlaying());
    EXPECT_FALSE(goal.missSwap->colorSet()) << "the miss effect is never coloured";
    StepUntil(second + 0.35);
    EXPECT_TRUE(orange.Active());
    EXPECT_EQ(orange.MoveDirection(), Vector2(1, 1));
}

TEST_F(GoalTest, TwoCatchesInChargeBeforeTheFirstArrivesActivateOnceAtTheLaterInstant) {
    Goal& goal = MakeGoal({2.5f, 2});
    Steps(1);
    double instant = NextInstant();
    Ball& first = Approach(goal, {2, 1.5f}, {1, 1}, instant);
    // One step of the diagonal behind: it is taken in charge before the first one arrives.
    StepUntil(instant + 0.19);
    // Repeats the start of Approach by hand, because the clock has moved on. From 0.12 behind the
    // point the ball passes it at 0.25 after the first instant and arrives at 0.5.
    Ball& second = Launch({2 - 0.12f, 1.5f - 0.12f}, {1, 1}, instant + 0.19);
    second.OnTriggerEnter2D(*goal.GetComponent<engine::Collider2D>());
    Steps(1);
    const double later = instant + 0.5;
    ASSERT_LT(Now(), instant + 0.25);
    EXPECT_DOUBLE_EQ(goal.hitClock, later) << "only the later arrival is pending";
    EXPECT_DOUBLE_EQ(goal.deactivateClock, later + 2.0);
    StepUntil(instant + 0.3);
    EXPECT_EQ(BallProbe::DeathClock(first), 0) << "the first ball is still caught";
    EXPECT_EQ(totem->ActiveState(), 0) << "but the goal waits for the later arrival";
    StepUntil(later);
    EXPECT_EQ(totem->ActiveState(), 1) << "one activation";
    EXPECT_DOUBLE_EQ(totem->LastProgression(), later);
    // Further steps would reveal a second activation from the first catch, and they give the
    // second ball time to be retired.
    Steps(5);
    EXPECT_EQ(totem->ActiveState(), 1);
    EXPECT_FALSE(second.Active());
}

TEST_F(GoalTest, ALitGoalCaughtEveryBarAtItsDeactivationInstantStaysLit) {
    Goal& goal = MakeGoal({2.5f, 2});
    Steps(1);
    const double first = NextInstant();
    for (int bar = 0; bar < 4; ++bar) {
        // One bar is 2.0 s, so the arrival in each later bar falls exactly on the deactivation
        // clock set by the catch before. On that tie the catch has to win.
        double instant = first + 2.0 * bar;
        Approach(goal, {2, 1.5f}, {1, 1}, instant);
        while (Now() < instant + 0.25 - 1e-9) {
            // The first bar is left out, since the goal is still dark until its first catch.
            if (bar > 0) {
                EXPECT_TRUE(goal.Lit()) << "bar " << bar << " at " << Now();
            }
            Step(0.02);
        }
        EXPECT_DOUBLE_EQ(goal.deactivateClock, instant + 0.25 + 2.0);
    }
    EXPECT_EQ(totem->ActiveState(), 3) << "a one-goal level climbs with each catch in time";
    const double dark = goal.deactivateClock;
    while (Now() < dark) {
        ASSERT_TRUE(goal.Lit()) << Now();
        Step(0.02);
    }
    EXPECT_FALSE(goal.Lit()) << "dark in the first frame at or after one bar";
    EXPECT_EQ(totem->ActiveState(), 0);
}

// The axis follows from the position, which is the middle of a cell edge: a whole y such as (2.5,
// 3) makes the goal horizontal, a whole x such as (2, 3.5) makes it vertical.
struct AxisCase {
    Vector2 position;
    bool horizontal;
    Vector2 from, direction;  // a ball that crosses it
};

TEST_F(GoalTest, HorizontalAndVerticalGoalsCatchBallsThatCrossThem) {
    const AxisCase cases[] = {
        {{2.5f, 3}, true, {2, 2.5f}, {1, 1}},
        {{2.5f, 3}, true, {3, 3.5f}, {-1, -1}},
        {{2, 3.5f}, false, {1.5f, 3}, {1, 1}},
        {{2, 3.5f}, false, {2.5f, 3}, {-1, 1}},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "goal at " << c.position.x << ", " << c.position.y
                                        << " from " << c.from.x << ", " << c.from.y);
        Goal& goal = MakeGoal(c.position);
        EXPECT_EQ(goal.Horizontal(), c.horizontal);
        EXPECT_EQ(goal.ExpectedSnapMode(), GridAligned::Mode::Edge);
        Steps(1);
        double instant = NextInstant();
        // In each case the start lies half a unit per axis before the goal: (3, 3.5) heading (-1,
        // -1) reaches (2.5, 3) after 0.25 s.
        Ball& ball = Approach(goal, c.from, c.direction, instant);
        StepUntil(instant + 0.25);
        EXPECT_EQ(BallProbe::DeathClock(ball), 0);
        EXPECT_TRUE(goal.Lit());
        // Removed at once, because the next case may put its goal at the same position.
        engine::DestroyImmediate(&goal.gameObject());
        Steps(1);
    }
}

TEST_F(GoalTest, AWhiteColourKeepsTheGoalsColour) {
    Goal& goal = MakeGoal({2.5f, 2}, ColorType::Orange);
    // White leaves the colour as it was, while any real colour such as the red below replaces it.
    goal.SetColor(ColorType::White);
    EXPECT_EQ(goal.Color(), ColorType::Orange);
    goal.SetColor(ColorType::Red);
    EXPECT_EQ(goal.Color(), ColorType::Red);
}

}  // namespace
