// Clips on real object trees: tracks on children and components, the last frame after
// Play at normalised time 1, and animation events once per pass.

#include "AnimTestSupport.h"
#include "engine/core/Log.h"
#include "support/LogCapture.h"

using namespace engine;
using animtest::AnimTest;
using animtest::Receiver;

namespace {

// Sets up one tree on which a single clip moves, recolours and switches several targets. Rest has
// no clip, so the tests reach the animated values by playing Turn at a chosen normalised time and
// stepping a frame.
class Clips : public AnimTest {
protected:
    // Block
    //   Body      (Receiver: colour and sprite)
    //     Sweep   (inactive at first)
    void SetUp() override {
        AnimTest::SetUp();
        Write("sprites/open.sprite.json", R"({"type": "TestSprite"})");
        Write("sprites/shut.sprite.json", R"({"type": "TestSprite"})");
        // The length of 1 makes normalised time equal to seconds. A "linear" list holds start
        // time, start value, end time and end value; a "constant" list holds start time, end time
        // and value. Tracks without a path act on the animator's own object, and the others name a
        // child path below it.
        Write("turn.clip.json", R"({"type": "AnimationClip", "length": 1, "tracks": [
            {"property": "rotation", "z": {"linear": [0, 0, 1, 90]}},
            {"path": "Body", "property": "position", "x": {"linear": [0, 0, 1, 5]}},
            {"path": "Body", "property": "scale", "y": [[0, 1], [0.5, 2], [1, 1]]},
            {"path": "Body", "component": "Receiver", "property": "color", "g": {"constant": [0, 1, 0.5]}},
            {"path": "Body", "property": "alpha", "curve": {"linear": [0, 1, 1, 0]}},
            {"path": "Body", "property": "sprite", "keys": [[0, "sprites/open.sprite.json"], [0.5, "sprites/shut.sprite.json"]]},
            {"path": "Body/Sweep", "property": "active", "keys": [[0, false], [0.25, true], [0.75, false]]},
            {"component": "Receiver", "property": "enabled", "keys": [[0, true], [1, false]]}]})");
        controller_ =
            LoadClean<AnimatorController>("block.controller.json", R"({"type": "AnimatorController",
            "layers": [{"states": [{"name": "Rest"}, {"name": "Turn", "clip": "turn.clip.json"}]}]})");

        auto& block = GameObject::Create("Block");
        rootReceiver_ = &block.AddComponent<Receiver>();
        body_ = &GameObject::Create("Body");
        body_->transform().SetParent(&block.transform());
        bodyReceiver_ = &body_->AddComponent<Receiver>();
        sweep_ = &GameObject::Create("Sweep");
        sweep_->transform().SetParent(&body_->transform());
        // Starts inactive, so that finding it active later proves that the track switched it on.
        sweep_->SetActive(false);
        animator_ = &block.AddComponent<Animator>();
        animator_->SetController(controller_);
    }

    std::shared_ptr<AnimatorController> controller_;
    Animator* animator_ = nullptr;
    GameObject* body_ = nullptr;
    GameObject* sweep_ = nullptr;
    Receiver* rootReceiver_ = nullptr;
    Receiver* bodyReceiver_ = nullptr;
};

TEST_F(Clips, PlayAtNormalisedTimeOneShowsTheLastFrame) {
    // The arguments after the name are the layer and the normalised time to start from.
    animator_->Play("Turn", 0, 1);
    Step();
    Transform& root = animator_->transform();
    EXPECT_NEAR(root.localEulerAngles().z, 90, 1e-3);
    EXPECT_FLOAT_EQ(body_->transform().localPosition().x, 5);
    // The scale curve rises to 2 at half time and is back at 1 by the end.
    EXPECT_FLOAT_EQ(body_->transform().localScale().y, 1);
    EXPECT_FLOAT_EQ(bodyReceiver_->color.a, 0);
    EXPECT_FLOAT_EQ(bodyReceiver_->color.g, 0.5f);
    EXPECT_FLOAT_EQ(bodyReceiver_->color.r, 1)
        << "channels the clip does not name keep their value";
    // The second sprite key, at 0.5, stays in force up to the end.
    EXPECT_EQ(bodyReceiver_->sprite, eng().assets().Load("sprites/shut.sprite.json"));
    // The key at 0.75 switched the sweep off again, and the enabled key at exactly 1 already
    // counts in the last frame.
    EXPECT_FALSE(sweep_->activeSelf());
    EXPECT_FALSE(rootReceiver_->enabled());
    EXPECT_FLOAT_EQ(animator_->GetCurrentAnimatorStateInfo(0).normalizedTime, 1);

    Run(0.5);
    EXPECT_FLOAT_EQ(body_->transform().localPosition().x, 5)
        << "a state that does not loop holds its last frame";
}

TEST_F(Clips, TracksFollowTheClipThroughItsMiddle) {
    animator_->Play("Turn", 0, 0.5f);
    Step();
    // Half way along the line from 0 to 5.
    EXPECT_FLOAT_EQ(body_->transform().localPosition().x, 2.5f);
    // Time 0.5 falls on the middle key itself, so the value is exactly that key's.
    EXPECT_FLOAT_EQ(body_->transform().localScale().y, 2);
    // The clip has a curve for y alone, so x keeps its value.
    EXPECT_FLOAT_EQ(body_->transform().localScale().x, 1);
    EXPECT_NEAR(animator_->transform().localEulerAngles().z, 45, 1e-3);
    EXPECT_FLOAT_EQ(bodyReceiver_->color.a, 0.5f);
    EXPECT_TRUE(sweep_->activeSelf()) << "the sweep is on between its two keys";
    EXPECT_TRUE(rootReceiver_->enabled());

    // Playing the state that is already current jumps back in time. At 0.1 both the sprite key at
    // 0.5 and the sweep key at 0.25 are still ahead, so the earlier values must return.
    animator_->Play("Turn", 0, 0.1f);
    Step();
    EXPECT_EQ(bodyReceiver_->sprite, eng().assets().Load("sprites/open.sprite.json"));
    EXPECT_FALSE(sweep_->activeSelf());
}

TEST_F(Clips, TrackOnAChildAddedLaterBindsWhenTheStateIsEnteredAgain) {
    // The target is gone before the state is entered, so the path Body/Sweep leads nowhere.
    DestroyImmediate(sweep_);
    animator_->Play("Turn", 0, 0.5f);
    Step();  // warns once and animates the rest
    EXPECT_FLOAT_EQ(body_->transform().localPosition().x, 2.5f);

    auto& sweep = GameObject::Create("Sweep");
    sweep.transform().SetParent(&body_->transform());
    sweep.SetActive(false);
    // Playing the same state again counts as a new entry, which is when the path finds the new
    // child.
    animator_->Play("Turn", 0, 0.5f);
    Step();
    // The new child started inactive, and 0.5 lies between the keys at 0.25 and 0.75 that turn it
    // on and off.
    EXPECT_TRUE(sweep.activeSelf());
}

// ---- events ---------------------------------------------------------------------------------

class Events : public AnimTest {
protected:
    // Builds an animator whose first state plays a one-second clip, and keeps its receiver for the
    // checks. The events are listed with the later one first, so the tests also cover a list that
    // is not in time order.
    Animator& Make(bool loop) {
        Write("beat.clip.json", R"({"type": "AnimationClip", "length": 1, "events": [
            {"time": 0.5, "operation": "Hit"}, {"time": 0, "operation": "SetStage", "arg": 3}]})");
        auto controller = LoadClean<AnimatorController>(
            "beat.controller.json",
            std::string(R"({"type": "AnimatorController", "layers": [{"states": [
                {"name": "Beat", "clip": "beat.clip.json", "loop": )") +
                (loop ? "true" : "false") + "}]}]}");
        Animator& a = MakeAnimator(controller);
        receiver_ = &a.gameObject().AddComponent<Receiver>();
        return a;
    }
    Receiver* receiver_ = nullptr;
};

TEST_F(Events, CallTheNamedOperationOncePerPassAtItsTime) {
    Animator& a = Make(true);
    Step();
    EXPECT_EQ(receiver_->stage, 3) << "an event at 0 fires on entry, with its argument";
    Run(0.45);
    // The time so far is still short of the event at 0.5.
    EXPECT_EQ(receiver_->hits, 0);
    Run(0.1);
    EXPECT_EQ(receiver_->hits, 1);
    // The event fires in the first frame at or past 0.5, so the recorded time may be late by up to
    // one frame.
    EXPECT_NEAR(receiver_->hitTimes[0], 0.5, 1.0 / 60 + 1e-6)
        << "in the frame that reaches its time";
    Run(1.0);
    // The extra second carries the clock past 1.5, the event's time in the second pass.
    EXPECT_EQ(receiver_->hits, 2);

    // One long step over two and a half passes calls it once per pass it went past.
    a.Advance(2.5);
    // The clock stood a little past 1.55, so 2.5 more ends a little past 4.05. That crosses 2.5
    // and 3.5 but not 4.5, which adds two hits.
    EXPECT_EQ(receiver_->hits, 4);
}

TEST_F(Events, StateThatDoesNotLoopCallsEachEventOnce) {
    Animator& a = Make(false);
    Step();
    // A single jump of 5 s crosses both the event at 0.5 and the end of the one-second clip.
    a.Advance(5);
    EXPECT_EQ(receiver_->hits, 1) << "jumping over the end still calls it";
    Run(1);
    EXPECT_EQ(receiver_->hits, 1);
}

TEST_F(Events, ReachEveryComponentThatHasTheOperationAlsoOnesAddedLater) {
    Animator& a = Make(true);
    Step();
    // Added when the state is already running, so a list of receivers gathered on entry would miss
    // it.
    auto& late = a.gameObject().AddComponent<Receiver>();
    // Long enough to cross 0.5 once, and well short of the next pass's event at 1.5.
    Run(0.6);
    EXPECT_EQ(receiver_->hits, 1);
    EXPECT_EQ(late.hits, 1);
}

TEST_F(Events, WithoutReceiverWarnOnceAndGoOn) {
    Write(
        "beat.clip.json",
        R"({"type": "AnimationClip", "length": 0.5, "events": [{"time": 0.25, "operation": "Nobody"}]})");
    auto controller =
        LoadClean<AnimatorController>("beat.controller.json", R"({"type": "AnimatorController",
        "layers": [{"states": [{"name": "Beat", "clip": "beat.clip.json", "loop": true}]}]})");
    MakeAnimator(controller);
    // Capturing starts before the first frame, so the single warning cannot slip by unseen.
    testsupport::LogCapture warnings({LogType::Warning});
    // Four passes of the half-second clip make the event due at 0.25, 0.75, 1.25 and 1.75, yet
    // just one warning may appear.
    Run(2);
    EXPECT_EQ(warnings.CountContaining("'Nobody'"), 1);
}

// ---- bad clips ------------------------------------------------------------------------------

struct BadClip {
    // Ends up in the test's name, so it must be unique and made of letters, digits or underscores.
    const char* name;
    // The JSON of one track, placed alone in the clip's list, which is why the messages speak of
    // tracks[0].
    const char* track;
    // Text that the one load error has to contain.
    const char* mentions;
};

// GoogleTest finds this overload through the argument's type and prints the row's name instead of
// its raw bytes.
void PrintTo(const BadClip& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from the GoogleTest base class, so the parameter comes from the
// interface alone; TestWithParam would bring in a second base.
class BadClips : public AnimTest, public ::testing::WithParamInterface<BadClip> {};

TEST_P(BadClips, NameTheTrackField) {
    std::vector<std::string> errors;
    auto clip = Load<AnimationClip>(
        "bad.clip.json",
        std::string(R"({"type": "AnimationClip", "tracks": [)") + GetParam().track + "]}", errors);
    // One bad field must give one error, with no follow-on messages. The assertion also guards the
    // access to errors[0] below.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("bad.clip.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().mentions), std::string::npos) << errors[0];
    EXPECT_TRUE(clip) << "the clip loads with what was readable";
}

// A quote at the end of an expected text pins the end of the field path. WrongChannel pairs a
// valid x with an r that a position does not have, BadCurve gives one number where a line takes
// four, and MissingSprite is well formed but names a file the test never writes.
INSTANTIATE_TEST_SUITE_P(
    Content, BadClips,
    ::testing::Values(
        BadClip{"UnknownProperty", R"({"property": "wobble", "x": [[0, 0]]})",
                "unknown property 'wobble'"},
        BadClip{"UnknownComponent", R"({"property": "color", "component": "Lamp", "r": [[0, 1]]})",
                "tracks[0].component'"},
        BadClip{"WrongChannel", R"({"property": "position", "x": [[0, 0]], "r": [[0, 1]]})",
                "tracks[0].r'"},
        BadClip{"EnabledWithoutComponent", R"({"property": "enabled", "keys": [[0, true]]})",
                "needs \"component\""},
        BadClip{"BadCurve", R"({"property": "scale", "x": {"linear": [1]}})", "tracks[0].x'"},
        BadClip{"MissingSprite", R"({"property": "sprite", "keys": [[0, "sprites/none.png"]]})",
                "sprites/none.png"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
