// The totem: goal order, the stage each level size climbs to, the movement between stages and
// its sounds, pulses while fully active, and the start over after a scene change: the one totem
// of the meta scene takes each arriving level's view and goals, and hides outside levels.

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Game/Audio/ClipPlayer.h"
#include "Game/Effects/AssetSwap.h"
#include "Game/Effects/PositionedParticles.h"
#include "Game/Pieces/Goal.h"
#include "Game/Progress/Totem.h"
#include "Game/Progress/TotemSlice.h"
#include "SceneManagement/LevelFrame.h"
#include "SceneManagement/SceneEvents.h"
#include "Util/AnimatorParameters.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/SoundTestSupport.h"
#include "support/EngineFixture.h"

namespace {

using engine::Vector2;

constexpr float STAGE_STEP = 0.5f;  // height between two stages in the fixture

class TotemTest : public testsupport::EngineTest {
protected:
    // Virtual, so the scene tests can build from their own content folder; one test below also
    // calls it again to start each of its cases afresh.
    void SetUp() override { Build(RONDO_CONTENT_DIR); }

    // A totem like the shipped one, with the shipped state machine when `content` has it.
    void Build(const std::string& content) {
        Start(testsupport::TestOptions(true, content));
        particles = &engine::GameObject::Create("Particles").AddComponent<PositionedParticles>();

        auto& go = engine::GameObject::Create("Totem");
        // The object stays inactive while its components and fields are filled in and is activated
        // as the last step of Build, so it does not run half set up.
        go.SetActive(false);
        animator = &go.AddComponent<engine::Animator>();
        // With any other content folder the animator has no controller, so checks on animator
        // parameters belong in tests that use the shipped content.
        if (content == RONDO_CONTENT_DIR)
            animator->SetController(
                eng().assets().Load<engine::AnimatorController>("anim/Totem.controller.json"));
        totem = &go.AddComponent<Totem>();
        // Group k holds k slices and is stored at index k - 1: a level with three goals uses
        // sliceContainers[2], with one goal sliceContainers[0].
        for (int k = 1; k <= Totem::MAX_SLICES; ++k) {
            auto& group = Child(go, "Slices");
            for (int i = 0; i < k; ++i) {
                auto& slice = Child(group, "Slice");
                slice.AddComponent<AssetSwap>();
                slice.AddComponent<TotemSlice>();
            }
            totem->sliceContainers.emplace_back(&group);
        }
        auto& pulseTemplate = Child(go, "Pulse Template");
        pulseTemplate.SetActive(false);
        totem->pulseEffect = &pulseTemplate.AddComponent<engine::ParticleSystem>();
        totem->pulseEffectRoot = &Child(go, "Pulse").transform();
        auto& move = Child(go, "Move Sound").AddComponent<engine::AudioSource>();
        // Neither source may start by itself, or the checks that setting up is silent would hear a
        // sound the totem did not start.
        move.SetPlayOnAwake(false);
        auto& stage = Child(go, "Stage Sound").AddComponent<engine::AudioSource>();
        stage.SetPlayOnAwake(false);
        totem->moveAudioSource = &move;
        totem->progressionAudioSource = &stage;
        // Both players sit on the same object. Their clips differ in name and volume, 0.8 against
        // 0.6, which is how the sound test tells which of them drives the move source.
        auto& ascend = go.AddComponent<ClipPlayer>();
        ascend.sound = soundtest::MakeSound(soundtest::Clip(2400, 0.5f, "ascend"), 0.8f);
        auto& descend = go.AddComponent<ClipPlayer>();
        descend.sound = soundtest::MakeSound(soundtest::Clip(2400, 0.5f, "descend"), 0.6f);
        totem->ascendSound = &ascend;
        totem->descendSound = &descend;
        // TotemSceneChangeTest repeats this value as CORRECTION to work out the expected base
        // height, so the two must change together.
        totem->activePositionCorrection = -4;
        // Indexed by stage, 0 to 3, giving heights of 0, 0.5, 1 and 1.5 above the base.
        // StageHeight assumes this even spacing.
        totem->activePositionOffsets = {0, STAGE_STEP, 2 * STAGE_STEP, 3 * STAGE_STEP};
        totem->activateSpeed = 5;  // a stage in 0.1 s
        auto& body = Child(go, "Body");
        totem->shownInLevels.emplace_back(&body);
        go.SetActive(true);
    }

    static engine::GameObject& Child(engine::GameObject& parent, const char* name) {
        auto& child = engine::GameObject::Create(name);
        child.transform().SetParent(&parent.transform(), false);
        return child;
    }

    // The goal is only created here. The totem takes it in during a later frame, so a caller that
    // uses this directly has to Step before asking for slices.
    Goal& MakeGoal(Vector2 position, ColorType color = ColorType::Red) {
        auto& go = engine::GameObject::Create("Goal");
        go.transform().SetPosition({position.x, position.y, 0});
        Goal& goal = go.AddComponent<Goal>();
        goal.color = color;
        return goal;
    }
    // `n` goals round the origin, then the frame in which the totem reads them.
    std::vector<Goal*> MakeGoals(int n) {
        // Three entries, so n may be at most 3. They run clockwise from the left over the top to
        // the right, so goals[i] is expected to match slice i.
        const Vector2 at[] = {{-2, 1}, {0, 3}, {2, 1}};
        const ColorType colors[] = {ColorType::Red, ColorType::Orange, ColorType::Black};
        std::vector<Goal*> goals;
        for (int i = 0; i < n; ++i) goals.push_back(&MakeGoal(at[i], colors[i]));
        Step();
        return goals;
    }
    // Frames until the running movement has ended.
    void Settle() {
        // The limit of 120 frames turns a movement that does not end into a failed check instead
        // of a hang. The extra Step afterwards runs even if nothing was moving, so work done on
        // the update after a movement has happened too.
        for (int i = 0; i < 120 && totem->Moving(); ++i) Step();
        Step();
    }
    float Height() const { return totem->transform().position().y; }
    // Measured from the totem's own base height, so the same helper serves the plain fixture and
    // levels that place the totem elsewhere.
    float StageHeight(int stage) const {
        return totem->BaseHeight() + STAGE_STEP * static_cast<float>(stage);
    }
    engine::AudioSource& MoveSource() const { return *totem->moveAudioSource; }

    PositionedParticles* particles = nullptr;
    engine::Animator* animator = nullptr;
    Totem* totem = nullptr;
};

TEST_F(TotemTest, ALevelWithoutGoalsHidesEverySliceGroupAndSitsAtStageZero) {
    Step();
    EXPECT_EQ(totem->NumSlices(), 0);
    EXPECT_EQ(totem->ActiveState(), 0);
    for (const auto& group : totem->sliceContainers) EXPECT_FALSE(group->activeSelf());
    // With no goals there is no group to point at, so callers have to expect null here.
    EXPECT_EQ(totem->SliceContainer(), nullptr);
    Settle();
    EXPECT_FLOAT_EQ(Height(), StageHeight(0));
    EXPECT_FALSE(MoveSource().isPlaying()) << "setting up is silent";
}

TEST_F(TotemTest, GoalsAreGivenSlicesClockwiseFromStraightBelow) {
    // At +170, 0 and -170 degrees from up, counter-clockwise positive, made in another order.
    auto at = [](float degrees) {
        // Converts degrees to radians. At +170 the point is about (-0.52, -2.95), just left of
        // straight below; at -170 it is (0.52, -2.95), just right of it. Going clockwise from
        // below therefore meets left, top, right.
        float r = degrees / 57.29578f;
        return Vector2(-std::sin(r) * 3, std::cos(r) * 3);
    };
    // Made in the reverse of the expected order, so handing out slices by creation order would
    // fail the test.
    Goal& right = MakeGoal(at(-170), ColorType::Black);
    Goal& top = MakeGoal(at(0), ColorType::Orange);
    Goal& left = MakeGoal(at(170), ColorType::Red);
    Step();
    ASSERT_EQ(totem->NumSlices(), 3);
    EXPECT_EQ(totem->GoalAt(0), &left);
    EXPECT_EQ(totem->GoalAt(1), &top);
    EXPECT_EQ(totem->GoalAt(2), &right);
    engine::GameObject* group = totem->SliceContainer();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->activeSelf());
    EXPECT_FALSE(totem->sliceContainers[0]->activeSelf());
    // Slice i, goal i and the swapped asset must agree in colour; a mismatch would light the wrong
    // part of the totem for a goal.
    for (int i = 0; i < 3; ++i) {
        auto* slice = group->transform().GetChild(i).gameObject().GetComponent<TotemSlice>();
        EXPECT_EQ(totem->SliceOf(*totem->GoalAt(i)), slice);
        EXPECT_EQ(slice->Color(), totem->GoalAt(i)->Color());
        EXPECT_EQ(slice->GetComponent<AssetSwap>()->currentColor(), slice->Color());
    }
}

// One call on the totem and the (current, target) stage after it and after the movement.
struct Call {
    int goal;
    bool activate;
    // An offset added to the case's base time. Rows that deactivate do not use it and carry 0.
    double clock;
    // The stage reached is checked right after the call. The target is the stage asked for, and it
    // can be ahead, since a catch climbs one stage at a time.
    int current, target;
};

struct ProgressionCase {
    const char* name;
    int goals;
    std::vector<Call> calls;
};

TEST_F(TotemTest, EachLevelSizeClimbsItsOwnProgression) {
    // Rows read goal, activate, clock, current, target. With two goals, the first catch moves to
    // stage 1 and asks for 2, and catching the same goal again takes the second step. Lighting the
    // other goal asks for 3. In the third case, dropping goal 0 leaves one lit goal, which asks
    // for 2; the totem is already there, so current 2 and target 3 both stay.
    const ProgressionCase cases[] = {
        {"one goal: three catches in a row, then dark",
         1,
         {{0, true, 1, 1, 1}, {0, true, 3, 2, 2}, {0, true, 5, 3, 3}, {0, false, 0, 0, 0}}},
        {"two goals: one lit asks for 2 and gets there in two steps, both give 3",
         2,
         {{0, true, 1, 1, 2}, {0, true, 3, 2, 2}, {1, true, 5, 3, 3}, {1, false, 0, 2, 2}}},
        {"two goals: a deactivation that asks for the present stage changes nothing",
         2,
         {{0, true, 1, 1, 2}, {1, true, 2, 2, 3}, {0, false, 0, 2, 3}}},
        {"two goals hit at one instant: only the first counts",
         2,
         {{0, true, 1, 1, 2}, {1, true, 1, 1, 2}, {1, true, 2, 2, 3}, {1, true, 3, 3, 3}}},
        {"three goals: the number of lit goals",
         3,
         {{0, true, 1, 1, 1},
          {1, true, 2, 2, 2},
          {2, true, 3, 3, 3},
          {2, true, 4, 3, 3},
          {1, false, 0, 2, 2},
          {0, false, 0, 1, 1}}},
    };
    for (const ProgressionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest calls SetUp once per test, not per case. Calling it again replaces the totem,
        // so lit goals and stages from one case cannot reach the next.
        SetUp();
        std::vector<Goal*> goals = MakeGoals(c.goals);
        ASSERT_EQ(totem->NumSlices(), c.goals);
        // One base for the whole case keeps the distances between the table's clocks, including
        // the equal clocks of the case with two hits at one instant.
        double base = 10 + engine::Time::time();
        for (size_t i = 0; i < c.calls.size(); ++i) {
            const Call& call = c.calls[i];
            SCOPED_TRACE(testing::Message() << "call " << i);
            if (call.activate)
                totem->ActivateGoal(*goals[static_cast<size_t>(call.goal)], base + call.clock);
            else
                totem->DeactivateGoal(*goals[static_cast<size_t>(call.goal)]);
            EXPECT_EQ(totem->ActiveState(), call.current);
            EXPECT_EQ(totem->TargetState(), call.target);
            Settle();
            // The height follows the current stage, not the target: after a call that gives
            // current 1 and target 2, the totem rests at 0.5 above its base.
            EXPECT_FLOAT_EQ(Height(), StageHeight(call.current));
        }
    }
}

// The first catch changes the stage at 20, so a second goal caught at 20 is not recorded as lit.
// It needs a new catch at a later instant, here 20.5, and only then does the target rise from 2 to
// 3.
TEST_F(TotemTest, AGoalHitAtTheSameInstantAsAStageChangeIsNotTakenIn) {
    std::vector<Goal*> goals = MakeGoals(2);
    totem->ActivateGoal(*goals[0], 20);
    totem->ActivateGoal(*goals[1], 20);
    EXPECT_TRUE(totem->IsGoalActive(*goals[0]));
    EXPECT_FALSE(totem->IsGoalActive(*goals[1]));
    EXPECT_TRUE(totem->SliceOf(*goals[1])->Scaling()) << "its slice still pulses";
    totem->ActivateGoal(*goals[1], 20.5);
    EXPECT_TRUE(totem->IsGoalActive(*goals[1]));
    EXPECT_EQ(totem->TargetState(), 3);
}

TEST_F(TotemTest, FullyActiveItHoldsActivePulsesOnHitsAndSchedulesThePulseParticles) {
    std::vector<Goal*> goals = MakeGoals(1);
    // Adding 2 before each catch gives 22, 24 and 26, three separate instants, so each catch
    // climbs one stage and the third reaches the top.
    double clock = 20;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(animator->GetBool(AnimatorParameters::Active));
        totem->ActivateGoal(*goals[0], clock += 2);
        Settle();
    }
    ASSERT_TRUE(totem->FullyActive());
    EXPECT_TRUE(animator->GetBool(AnimatorParameters::Active)) << "set when the rise ends";
    EXPECT_EQ(particles->QueuedCount(), 0u);
    // Asked for at 27, one second after the last catch. The queue was empty just before, so the
    // single entry comes from this call.
    totem->PlaySoundEffect(clock + 1);
    EXPECT_EQ(particles->QueuedCount(), 1u) << "queued for the hit's DSP instant";
    EXPECT_TRUE(particles->IsRegistered(*totem->pulseEffectRoot));

    TotemSlice* slice = totem->SliceOf(*goals[0]);
    ASSERT_NE(slice, nullptr);
    totem->ActivateGoal(*goals[0], clock + 1);
    EXPECT_TRUE(slice->Scaling()) << "the slice pulses";
    // The curve assigned to the slice shows which kind of scaling is running: the pulse here, the
    // deactivation curve further down.
    EXPECT_EQ(slice->scaleCurve, totem->pulseScale);
    EXPECT_TRUE(animator->GetBool(AnimatorParameters::Pulse));
    EXPECT_EQ(totem->ActiveState(), 3);
    // Still 26, although the goal was caught again at 27: a hit at the top pulses but does not
    // count as a progression.
    EXPECT_DOUBLE_EQ(totem->LastProgression(), clock) << "no stage changed";

    totem->DeactivateGoal(*goals[0]);
    // Checked without a Step in between: Active is cleared by the deactivation itself, while on
    // the way up it waits for the end of the movement.
    EXPECT_FALSE(animator->GetBool(AnimatorParameters::Active));
    EXPECT_EQ(slice->scaleCurve, totem->deactivateScale);
}

// Catches at 20 and 20.5 bring stages 1 and 2 with one goal lit, and the other goal at 21 brings
// stage 3, so 21 is the instant reported. Listeners get the catch's clock and can line up with the
// music without waiting for the rise.
TEST_F(TotemTest, SolvedIsToldOncePerLevelWithTheInstantOfTheCatchThatTookItToTheTop) {
    std::vector<Goal*> goals = MakeGoals(2);
    std::vector<double> told;
    engine::Subscription s = totem->solved.Subscribe([&](double clock) { told.push_back(clock); });
    totem->ActivateGoal(*goals[0], 20);
    totem->ActivateGoal(*goals[0], 20.5);  // stage 2: one goal of two
    Settle();
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(totem->Solved());
    totem->ActivateGoal(*goals[1], 21);
    EXPECT_EQ(told, std::vector<double>{21}) << "at the catch, not when the rise ends";
    EXPECT_TRUE(totem->Solved());
    Settle();
    // Down and up again in the same level: solved already.
    totem->DeactivateGoal(*goals[1]);
    Settle();
    totem->ActivateGoal(*goals[1], 25);
    Settle();
    EXPECT_TRUE(totem->FullyActive());
    EXPECT_EQ(told.size(), 1u);
    // The next level starts unsolved and tells again.
    totem->SceneChanged();
    // No scene was unloaded, so the same goals are read again in this frame, now unlit and with
    // the solved mark cleared.
    Step();
    EXPECT_FALSE(totem->Solved());
    // Three catches are needed for three stages: 30 and 30.5 light both goals but reach only stage
    // 2, and the repeated catch at 31 takes the last step. The report therefore carries 31, not
    // 30.5.
    totem->ActivateGoal(*goals[0], 30);
    totem->ActivateGoal(*goals[1], 30.5);
    totem->ActivateGoal(*goals[1], 31);
    EXPECT_EQ(told, (std::vector<double>{21, 31}));
}

TEST_F(TotemTest, BelowTheTopStageHitsScheduleNoPulseParticles) {
    std::vector<Goal*> goals = MakeGoals(1);
    totem->ActivateGoal(*goals[0], 20);
    Settle();
    // At stage 1 the call is accepted but queues no particles; the pulse effect is reserved for
    // the top stage.
    totem->PlaySoundEffect(25);
    EXPECT_EQ(particles->QueuedCount(), 0u);
}

TEST_F(TotemTest, TheAscendSoundPlaysOnceAndTheDescendSoundLoopsUntilTheMovementEnds) {
    std::vector<Goal*> goals = MakeGoals(1);
    totem->ActivateGoal(*goals[0], 20);
    EXPECT_TRUE(MoveSource().isPlaying());
    EXPECT_FALSE(MoveSource().loop());
    EXPECT_EQ(MoveSource().clip()->name(), "ascend");
    EXPECT_FLOAT_EQ(MoveSource().volume(), 0.8f);
    Settle();
    EXPECT_FALSE(MoveSource().isPlaying()) << "stopped when the movement ends";
    // Climbs to stage 2 first, so that the descent is long enough to be observed after a frame.
    totem->ActivateGoal(*goals[0], 22);
    Settle();

    totem->DeactivateGoal(*goals[0]);
    EXPECT_FALSE(totem->Ascending());
    EXPECT_EQ(MoveSource().clip()->name(), "descend");
    EXPECT_TRUE(MoveSource().loop());
    EXPECT_FLOAT_EQ(MoveSource().volume(), 0.6f);
    Step();
    // If the descent were already over, the check for the looping sound below would say nothing,
    // so the test stops here instead.
    ASSERT_TRUE(totem->Moving()) << "two stages down take a while";
    EXPECT_TRUE(MoveSource().isPlaying()) << "it loops on while the totem descends";
    Settle();
    EXPECT_FALSE(MoveSource().isPlaying());
    EXPECT_FLOAT_EQ(Height(), StageHeight(0));
}

TEST_F(TotemTest, ADeactivationWhileRisingDropsAtOnceFromWhereTheTotemIs) {
    std::vector<Goal*> goals = MakeGoals(1);
    totem->ActivateGoal(*goals[0], 20);
    Settle();
    // Slowed down so that six frames end between stages 1 and 2. The two asserts on midway guard
    // this, and a change of frame time or speed shows up there first.
    totem->activateSpeed = 1;  // a stage in half a second
    totem->ActivateGoal(*goals[0], 22);
    for (int i = 0; i < 6; ++i) Step();
    float midway = Height();
    ASSERT_GT(midway, StageHeight(1));
    ASSERT_LT(midway, StageHeight(2));
    totem->DeactivateGoal(*goals[0]);
    // The stage is 0 at once, while the height is still halfway up: the logical state leads and
    // the movement catches up.
    EXPECT_EQ(totem->ActiveState(), 0);
    EXPECT_FALSE(totem->Ascending());
    Step();
    // Equality is allowed because the first frame of the fall may not have lowered the totem yet.
    // A jump up to stage 2 before falling would fail here.
    EXPECT_LE(Height(), midway) << "the fall starts where the rise was";
    EXPECT_GT(Height(), StageHeight(0));
    Settle();
    EXPECT_FLOAT_EQ(Height(), StageHeight(0));
}

TEST_F(TotemTest, AZeroLengthMovementEndsOnTheNextUpdateWithTheEndOfMovementActions) {
    // All stages share one height, so a movement has no distance to cover. It must still start and
    // end like any other, otherwise the sound would not stop and Active would not be set.
    totem->activePositionOffsets = {0, 0, 0, 0};
    std::vector<Goal*> goals = MakeGoals(1);
    double clock = 20;
    for (int i = 0; i < 2; ++i) {
        totem->ActivateGoal(*goals[0], clock += 2);
        Step();
    }
    // The third catch asks for the top stage. Until the next update the totem counts as moving and
    // the sound plays; that update then does the end-of-movement work.
    totem->ActivateGoal(*goals[0], clock += 2);
    EXPECT_TRUE(totem->Moving());
    EXPECT_TRUE(MoveSource().isPlaying());
    EXPECT_FALSE(animator->GetBool(AnimatorParameters::Active));
    Step();
    EXPECT_FALSE(totem->Moving());
    EXPECT_FALSE(MoveSource().isPlaying());
    EXPECT_TRUE(animator->GetBool(AnimatorParameters::Active));
}

TEST_F(TotemTest, ASceneChangeStartsOverFromTheGoalsOfTheNewScene) {
    std::vector<Goal*> goals = MakeGoals(2);
    totem->ActivateGoal(*goals[0], 20);
    totem->ActivateGoal(*goals[1], 21);
    Settle();
    ASSERT_EQ(totem->ActiveState(), 2);
    // SceneChanged has to undo this. A totem left disabled would stay frozen through the following
    // level.
    totem->SetEnabled(false);  // the next-level control
    for (Goal* g : goals) engine::Destroy(&g->gameObject());
    // The goals are gone after this frame, and they leave the totem's list even though the totem
    // is disabled.
    Step();
    EXPECT_EQ(totem->GoalCount(), 0);
    // The new goal exists before SceneChanged is called, but its slice group is chosen only in the
    // Step after it. This fixture has no SceneEvents, so the call is made by hand.
    MakeGoal({0, 3});
    totem->SceneChanged();
    EXPECT_TRUE(totem->enabled());
    // Read before any Step, so the drop from stage 2 happens inside the call and not as a visible
    // movement.
    EXPECT_FLOAT_EQ(Height(), StageHeight(0)) << "moved down at once";
    Step();
    EXPECT_EQ(totem->NumSlices(), 1);
    EXPECT_EQ(totem->ActiveState(), 0);
    EXPECT_TRUE(totem->sliceContainers[0]->activeSelf());
    EXPECT_FALSE(totem->sliceContainers[1]->activeSelf());
    EXPECT_FALSE(MoveSource().isPlaying()) << "setting up is silent";
}

// The meta scene's totem over the content scenes of tests/fixtures/totem: Level1 (view at
// (2, 1.4), size 4.1, two goals), Level2 (view at (13, 7.4), size 6.1, three goals) and
// Intermission1. A scene is entered as the scene loader does it: the old one unloaded, the new
// one loaded and made active, which SceneEvents announces.
class TotemSceneChangeTest : public TotemTest {
protected:
    // Has to equal the value that Build assigns.
    static constexpr float CORRECTION = -4;  // activePositionCorrection of the fixture

    // The order follows the game: the totem is there first, then the camera and SceneEvents, and
    // levels come afterwards through Enter. The Step lets the totem run a frame with no level
    // loaded.
    void SetUp() override {
        Build(std::string(RONDO_FIXTURES_DIR) + "/totem");
        auto& camera = engine::GameObject::Create("Main Camera");
        camera.AddComponent<engine::Camera>().mainCamera = true;
        events = &engine::GameObject::Create("Scene Flow").AddComponent<SceneEvents>();
        totem->originOffset = {0, 0.6f};
        Step();
    }
    // Unloading takes several frames, so the wait is limited to ten and then asserted. On the
    // first call nothing is loaded and that part is skipped. Passing the name of the current level
    // reloads it, as a restart does. The ASSERT macros end this function alone, not the test that
    // called it.
    void Enter(const char* name) {
        if (current.isLoaded()) {
            engine::AsyncOperationPtr unload = engine::SceneManager::UnloadSceneAsync(current);
            for (int i = 0; i < 10 && current.isLoaded(); ++i) Step();
            ASSERT_FALSE(current.isLoaded());
        }
        current = engine::SceneManager::LoadScene(name);
        ASSERT_TRUE(current.isLoaded()) << name;
        engine::SceneManager::SetActiveScene(current);
        Step();  // the goals start, the totem reads them
    }
    // The goals come in slice order, clockwise from below, which need not be the order in which
    // the scene lists them. The pointers hold only until the next Enter, which unloads their
    // scene.
    std::vector<Goal*> Goals() const {
        std::vector<Goal*> out;
        for (int i = 0; i < totem->GoalCount(); ++i) out.push_back(totem->GoalAt(i));
        return out;
    }
    bool BodyShown() const { return totem->shownInLevels[0]->activeSelf(); }

    SceneEvents* events = nullptr;
    engine::Scene current;
};

TEST_F(TotemSceneChangeTest, EachLevelPlacesTheTotemBelowItsBoardAndOrdersItsGoalsByItsOwnView) {
    struct LevelCase {
        const char* scene;
        Vector2 view;
        Vector2 boardBottom;           // the middle of the bottom edge of its pieces' cells
        std::vector<ColorType> order;  // clockwise from straight below the view's centre + (0, 0.6)
    };
    // Level1 comes twice, so that values kept from Level2, such as its centre or base height,
    // would show up in the last case.
    const LevelCase cases[] = {
        {"Level1", {2, 1.4f}, {2, 1.5f}, {ColorType::Red, ColorType::Orange}},
        // Round Level1's centre these would run Black, Red, Orange.
        {"Level2", {13, 7.4f}, {13, 7.5f}, {ColorType::Red, ColorType::Black, ColorType::Orange}},
        {"Level1", {2, 1.4f}, {2, 1.5f}, {ColorType::Red, ColorType::Orange}},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.scene);
        Enter(c.scene);
        EXPECT_TRUE(totem->InLevel());
        // The expected base is worked out from the bottom of the board: its edge, less the band
        // kept for the totem, plus the correction of -4. The view's centre does not enter the
        // height, only the origin used for ordering.
        EXPECT_FLOAT_EQ(totem->BaseHeight(), c.boardBottom.y - LevelFrame::TOTEM_BAND + CORRECTION);
        EXPECT_FLOAT_EQ(totem->transform().position().x, c.boardBottom.x);
        EXPECT_FLOAT_EQ(totem->Origin().x, c.view.x);
        // The origin is the view's centre raised by originOffset: (2, 2) for Level1 and (13, 8)
        // for Level2.
        EXPECT_FLOAT_EQ(totem->Origin().y, c.view.y + 0.6f);
        ASSERT_EQ(totem->NumSlices(), static_cast<int>(c.order.size()));
        for (size_t i = 0; i < c.order.size(); ++i) {
            EXPECT_EQ(totem->GoalAt(static_cast<int>(i))->Color(), c.order[i]) << "slice " << i;
            // Guards against goals of the unloaded level staying in the list; colour alone would
            // not show it, as the levels share colours.
            EXPECT_EQ(totem->GoalAt(static_cast<int>(i))->gameObject().scene(), current);
        }
        Settle();
        EXPECT_FLOAT_EQ(Height(), StageHeight(0));
    }
}

TEST_F(TotemSceneChangeTest, FromASolvedLevelTheNextStartsAtStageZeroWithoutASound) {
    const std::string trace = testsupport::PerTestPath("totem", ".jsonl").string();
    // Opened before the first Enter, so the stage-0 line written as Level1 starts is in the trace.
    ASSERT_TRUE(engine::Trace::Open(trace));
    Enter("Level1");
    std::vector<Goal*> goals = Goals();
    totem->ActivateGoal(*goals[0], 20);
    Settle();
    // The same goal again: one lit goal of two asks for stage 2 but climbs one stage per catch.
    // The other goal at 23 then brings stage 3.
    totem->ActivateGoal(*goals[0], 22);
    Settle();
    totem->ActivateGoal(*goals[1], 23);
    Settle();
    ASSERT_TRUE(totem->FullyActive());

    totem->SetEnabled(false);          // the next-level control, pressed
    totem->DeactivateGoal(*goals[1]);  // a goal of the leaving level goes dark
    ASSERT_TRUE(MoveSource().isPlaying()) << "the descend loop of the frozen totem";
    // Leaves with a descent running and its loop playing on a disabled totem, the state in which
    // most could be carried over into the next level.
    Enter("Level2");
    EXPECT_TRUE(totem->enabled()) << "the scene change enables it again";
    EXPECT_EQ(totem->ActiveState(), 0);
    EXPECT_EQ(totem->TargetState(), 0);
    // Back to -1, not 23 from the old level, so the new level starts with no earlier progression
    // to compare a catch with.
    EXPECT_DOUBLE_EQ(totem->LastProgression(), -1);
    EXPECT_FALSE(MoveSource().isPlaying());
    Settle();
    EXPECT_FALSE(totem->progressionAudioSource->isPlaying());
    EXPECT_FLOAT_EQ(Height(), StageHeight(0));
    EXPECT_EQ(totem->NumSlices(), 3);
    EXPECT_TRUE(totem->sliceContainers[2]->activeSelf());
    EXPECT_FALSE(totem->sliceContainers[1]->activeSelf());
    // The first catch of the new level is a first step, whatever the old level reached.
    totem->ActivateGoal(*Goals()[0], 30);
    // Goals are fetched again for this catch, since the pointers gathered in Level1 died with that
    // scene. With three goals, one lit goal gives stage 1 and target 1.
    EXPECT_EQ(totem->ActiveState(), 1);

    Enter("Level2");  // the pause menu's restart: the same level again
    EXPECT_EQ(totem->ActiveState(), 0);
    EXPECT_EQ(totem->GoalCount(), 3) << "the goals of the reloaded scene only";
    // Closed before the file is read back, so that the lines written so far are complete on disk.
    engine::Trace::Close();

    std::vector<std::pair<int, int>> stages;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::ordered_json::parse(line);
        // The trace holds other kinds of line too; the totem's are picked out and reduced to stage
        // and target.
        if (j["kind"] == "totem")
            stages.emplace_back(j["stage"].get<int>(), j["target"].get<int>());
    }
    // The pairs follow the calls above: Level1 starts at 0, three catches give 1 with target 2,
    // then 2 and 3, and the deactivation gives 2. Level2 starts at 0, its first catch gives 1, and
    // the restart gives 0 again. A doubled or missing line at a level's start changes the list.
    const std::vector<std::pair<int, int>> want{{0, 0}, {1, 2}, {2, 2}, {3, 3},
                                                {2, 2}, {0, 0}, {1, 1}, {0, 0}};
    EXPECT_EQ(stages, want) << "one stage-0 line as each level starts";
}

TEST_F(TotemSceneChangeTest, OutsideLevelsTheTotemIsHiddenAndIdle) {
    Enter("Level1");
    ASSERT_TRUE(BodyShown());
    // Leaves a lit goal and an unfinished climb behind, so the intermission has something to
    // clear.
    totem->ActivateGoal(*Goals()[0], 20);
    Enter("Intermission1");
    EXPECT_FALSE(totem->InLevel());
    EXPECT_FALSE(BodyShown());
    for (const auto& group : totem->sliceContainers) EXPECT_FALSE(group->activeSelf());
    EXPECT_EQ(totem->ActiveState(), 0);
    EXPECT_EQ(totem->GoalCount(), 0);
    Settle();
    EXPECT_FALSE(totem->Moving());
    // Coming back from outside a level must show the body again and pick the group for three
    // goals, not keep the hidden state.
    Enter("Level2");
    EXPECT_TRUE(BodyShown());
    EXPECT_EQ(totem->NumSlices(), 3);
}

TEST_F(TotemSceneChangeTest, ADestroyedTotemNoLongerHearsSceneChanges) {
    Enter("Level1");
    // Other objects may listen as well, so the count is compared with itself and not with a fixed
    // number.
    size_t listening = events->sceneChanged.SubscriberCount();
    ASSERT_GE(listening, 1u);
    // The subscription has to outlive disabling, because the scene change is what enables the
    // totem again.
    totem->SetEnabled(false);
    EXPECT_EQ(events->sceneChanged.SubscriberCount(), listening) << "kept while disabled";
    engine::Destroy(&totem->gameObject());
    // The checks follow a frame after Destroy, when the totem has gone and has cleared both static
    // pointers and its subscription.
    Step();
    EXPECT_EQ(Totem::Instance(), nullptr);
    EXPECT_EQ(GoalObserver::Current(), nullptr) << "the next level's goals tell nobody";
    EXPECT_EQ(events->sceneChanged.SubscriberCount(), listening - 1);
    // Under the address sanitizer a call into the freed totem would stop the test here.
    events->sceneChanged.Invoke();
    // Loads a whole level with no totem present, so its goals start and the scene change is
    // announced with nobody observing them.
    Enter("Level2");
}

}  // namespace
