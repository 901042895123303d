// The level transition on the transition fixture (Start, Meta, Title, Level1, Level2,
// Intermission1 with a video held for 0.5 s, Level3; Level2 frames the camera elsewhere): its
// stage lengths, the slide onto a scene's own view, the target it picks,
// the skip presses and buttons, the mixer fades into and out of the title and the video,
// Restart and RestartScene (queued while a scene slides in), a skip past an intermission, and
// a transition while the game is paused.

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Extensions/AudioExtensions.h"
#include "Game/Transition/SceneTransition.h"
#include "Persistence/Progression.h"
#include "SceneManagement/SceneEvents.h"
#include "SceneManagement/SceneList.h"
#include "SceneManagement/SceneLoader.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "support/EngineFixture.h"

using namespace engine;
using State = SceneTransition::State;

namespace {

constexpr double FRAME = 1.0 / 60;
// Full level of each channel at rest, as linear gain. The fades are checked on this linear scale,
// so half-way is MUSIC * 0.5f, not half the decibels.
const float MUSIC = AudioExtensions::DecibelToLinear(-6);
const float AMBIENCE = AudioExtensions::DecibelToLinear(-10);
const float VIDEO = AudioExtensions::DecibelToLinear(-3);

// Runs the engine frame by frame and notes in unscaled time when each stage of the transition is
// seen to begin. StartGame must come before the helpers that use T() or Loader(), since these
// dereference instances without a check.
class SceneTransitionTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override { engine_.reset(); }

    void Start() {
        // Tests with several cases call Start again: the old engine goes first, then its data
        // folder, so no saved progress reaches the next one. entered and last are not reset here.
        engine_.reset();
        auto options =
            testsupport::TestOptions(true, std::string(RONDO_FIXTURES_DIR) + "/transition");
        options.dataDir = testsupport::PerTestPath("rondo-transition").string();
        std::filesystem::remove_all(options.dataDir);
        engine_ = std::make_unique<Engine>(std::move(options));
        std::string error;
        ASSERT_TRUE(engine_->Initialize(error)) << error;
    }
    void Step() {
        engine_->Frame(FRAME);
        if (SceneTransition* t = SceneTransition::Instance()) {
            State s = t->movementState();
            // Done passes within its step: the rest that follows marks it.
            if (s != last) entered[s == State::None ? State::Done : s] = Time::unscaledTime();
            // Remembering the state keeps the time of its first frame. A later transition
            // overwrites that time, so a test that must not see an earlier run clears entered
            // first.
            last = s;
        }
    }
    // Steps before it looks, so a call made while already in `s` still runs a frame. Gives up
    // after 600 frames, which is 10 s of engine time.
    bool StepUntil(State s, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            Step();
            if (T().movementState() == s) return true;
        }
        return false;
    }
    void StepFor(double seconds) {
        // The slack in the loop absorbs the rounding of summed frame times: 0.3 s gives 18 frames,
        // not 19.
        double end = Time::unscaledTime() + seconds;
        while (Time::unscaledTime() < end - 1e-9) Step();
    }
    // Start-up until the title has slid in and the transition rests.
    void StartGame() {
        SceneManager::LoadScene(0);
        for (int i = 0; i < 600; ++i) {
            Step();
            SceneLoader* l = SceneLoader::Instance();
            if (l && l->gameStarted() && SceneTransition::Instance() &&
                T().movementState() == State::None)
                return;
        }
        FAIL() << "the game did not start";
    }
    // Starts a transition to `index`; Out begins within the call.
    bool Begin(int index) {
        // ToScene enters Out before it returns. Stamping that here, and setting last, gives the
        // true start; Step would see Out a frame late.
        bool started = T().ToScene(index);
        if (started) {
            entered[State::Out] = Time::unscaledTime();
            last = State::Out;
        }
        return started;
    }
    // A whole transition to `index` from where the game is.
    void GoTo(int index) {
        ASSERT_TRUE(Begin(index));
        ASSERT_TRUE(StepUntil(State::None));
        ASSERT_EQ(Loader().CurrentSceneIndex(), index);
    }
    SceneTransition& T() { return *SceneTransition::Instance(); }
    SceneLoader& Loader() { return *SceneLoader::Instance(); }
    Progression& Progress() { return Loader().sceneList->GetProgression(); }
    // The mixer keeps decibels; the value returned is linear, to match the constants above.
    float Gain(const char* parameter) {
        float dB = 0;
        EXPECT_TRUE(T().mixer->GetFloat(parameter, dB));
        return AudioExtensions::DecibelToLinear(dB);
    }
    struct Gains {
        float music, ambience, video;
    };
    Gains Now() { return {Gain("Music Volume"), Gain("Ambience Volume"), Gain("Video Volume")}; }
    // Steps to `seconds` after the Out stage began.
    void StepToTransitionTime(double seconds) {
        while (Time::unscaledTime() < entered[State::Out] + seconds - 1e-9) Step();
    }

    std::unique_ptr<Engine> engine_;
    std::map<State, double> entered;
    State last = State::None;
};

// A macro rather than a function, so that a failure names the line of the test. The argument is
// evaluated once, and the slack of 0.002 is in linear gain.
#define EXPECT_GAINS(g, m, a, v)                             \
    do {                                                     \
        Gains got_ = (g);                                    \
        EXPECT_NEAR(got_.music, (m), 2e-3) << "music";       \
        EXPECT_NEAR(got_.ambience, (a), 2e-3) << "ambience"; \
        EXPECT_NEAR(got_.video, (v), 2e-3) << "video";       \
    } while (0)

TEST_F(SceneTransitionTest,
       ALevelToLevelTransitionTakesASecondOutASecondOfBlendTheLoadAndASecondIn) {
    StartGame();
    // Build indices are not level numbers: 3 is Level1, 4 Level2, 5 Intermission1 and 6 Level3.
    GoTo(3);
    Gains before = Now();
    Vector3 origin = T().Origin();
    entered.clear();
    T().ToNext(false);
    EXPECT_EQ(T().movementState(), State::Out);
    EXPECT_EQ(T().LoadSceneIndex(), 4);
    bool mixerTouched = false;
    bool leftOrigin = false;
    for (int i = 0; i < 600 && T().movementState() != State::None; ++i) {
        Step();
        Gains g = Now();
        mixerTouched |=
            g.music != before.music || g.ambience != before.ambience || g.video != before.video;
        leftOrigin |= std::abs(T().transform().position().x - origin.x) > 1;
    }
    ASSERT_EQ(T().movementState(), State::None);
    EXPECT_FALSE(mixerTouched) << "a level-to-level transition touches no mixer parameter";
    EXPECT_TRUE(leftOrigin);
    EXPECT_EQ(Loader().CurrentSceneIndex(), 4);
    // Out began inside ToNext but is stamped by the first Step after it, a frame later, so the
    // measured length may be a frame short.
    EXPECT_NEAR(entered[State::Prepare] - entered[State::Out], 1.0, FRAME + 1e-9);
    EXPECT_NEAR(entered[State::Load] - entered[State::Prepare], 1.0, FRAME + 1e-9);
    EXPECT_LE(entered[State::In] - entered[State::Load], 6 * FRAME) << "no video to wait for";
    EXPECT_NEAR(entered[State::Done] - entered[State::In], 1.0, FRAME + 1e-9);
    EXPECT_NEAR(T().transform().position().x, T().Origin().x, 1e-4)
        << "the camera ends on the new view";
    EXPECT_NE(T().Origin().x, origin.x);
    EXPECT_EQ(Progress().CurrentLevel(), 2) << "the load saves the progress";
}

TEST_F(SceneTransitionTest, TheCameraSlidesInOntoTheNewScenesOwnViewFromBeyondItsLeftEdge) {
    StartGame();
    GoTo(3);
    ASSERT_TRUE(Begin(4));  // Level2's view: (20, 5), size 3
    ASSERT_TRUE(StepUntil(State::In));
    // Read in the first frame of In, when the camera has barely moved from its start, hence the
    // slack of 0.05 below.
    Vector3 at = T().transform().position();
    EXPECT_NEAR(T().Origin().x, 20, 1e-4);
    EXPECT_NEAR(T().Origin().y, 5, 1e-4);
    EXPECT_NEAR(at.x, T().Target(0).x, 0.05) << "the slide in starts left of the new view";
    Camera* camera = T().GetComponent<Camera>();
    // Viewport x = 1 is the right edge of the view. With a view 10.7 wide, the camera must stand
    // left of about 9.3 (20 - 10.7) for the two views not to meet.
    float halfWidth = camera->ViewportToWorldPoint({1, 0.5f}).x - at.x;
    // visibleFieldWidth (12) is wider than the view (10.7): nothing of it shows yet.
    EXPECT_LT(at.x + halfWidth, 20 - halfWidth)
        << "nothing of the new view shows when the slide in starts";
    EXPECT_NEAR(at.y, 5, 1e-4);
    ASSERT_TRUE(StepUntil(State::None));
    at = T().transform().position();
    EXPECT_NEAR(at.x, 20, 1e-4);
    EXPECT_NEAR(at.y, 5, 1e-4);
    EXPECT_NEAR(at.z, -10, 1e-4);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 3);
}

TEST_F(SceneTransitionTest, FromTheInitialSceneTheTargetIsTheProgressLevelOrElseTheFirstLevel) {
    struct Case {
        int currentLevel;  // 0: a fresh progress
        int target;
    };
    // Progress holds level numbers, targets are build indices: level 3 gives index 6, as index 5
    // is the intermission.
    for (Case c : {Case{0, 3}, Case{2, 4}, Case{3, 6}}) {
        Start();
        StartGame();
        if (c.currentLevel > 0) Progress().SetCurrentLevel(c.currentLevel);
        T().ToNext(false);
        EXPECT_EQ(T().LoadSceneIndex(), c.target) << "current level " << c.currentLevel;
        EXPECT_TRUE(T().FromIntro);
    }
}

TEST_F(SceneTransitionTest, FromTheLastSceneNextGoesToTheInitialScene) {
    StartGame();
    GoTo(6);
    // Past the last index the target wraps to Title (2), not to the start-up or meta scene at 0
    // and 1.
    T().ToNext(false);
    EXPECT_EQ(T().LoadSceneIndex(), 2);
    EXPECT_TRUE(T().ToIntro);
}

TEST_F(SceneTransitionTest, SkipPressesDuringOutStepTheTargetByLevelsAndHoldTheStage) {
    StartGame();
    GoTo(3);
    T().ToNext(false);
    ASSERT_EQ(T().LoadSceneIndex(), 4);
    for (int i = 0; i < 10; ++i) Step();
    // The press comes in the middle of Out and moves the target from 4 to 6; the label shows the
    // level number, not the index.
    T().ToNext(true);
    EXPECT_EQ(T().LoadSceneIndex(), 6) << "the intermission is no level";
    ASSERT_TRUE(T().levelNumber);
    EXPECT_EQ(T().levelNumber->text, "3");
    for (int i = 0; i < 10; ++i) Step();
    T().ToNext(true);
    EXPECT_EQ(T().LoadSceneIndex(), 6) << "no level after the last";
    T().ToNext(false);
    EXPECT_EQ(T().LoadSceneIndex(), 6) << "a plain request during a transition is ignored";
    // Measured from the second press, which found no further level and still holds the stage. It
    // came 20 frames into Out, so Prepare begins at about 1.33 s instead of 1 s.
    double lastPress = Time::unscaledTime();
    ASSERT_TRUE(StepUntil(State::Prepare));
    EXPECT_GE(entered[State::Prepare], lastPress + 1.0 - 1e-9) << "held for the skip delay";
    EXPECT_LE(entered[State::Prepare], lastPress + 1.0 + FRAME + 1e-9);
    // Stepping back passes over the intermission too, from 6 to 4, and a press in Prepare holds
    // that stage in the same way.
    T().ToPrevious(true);
    EXPECT_EQ(T().LoadSceneIndex(), 4);
    double prepPress = Time::unscaledTime();
    ASSERT_TRUE(StepUntil(State::Load));
    EXPECT_GE(entered[State::Load], prepPress + 1.0 - 1e-9);
    ASSERT_TRUE(StepUntil(State::None));
    EXPECT_EQ(Loader().CurrentSceneIndex(), 4);
}

TEST_F(SceneTransitionTest, SkipButtonsShowAtTheEndsAndUpToTheUnlockedLevel) {
    struct Case {
        int unlocked;  // level number
        int target;    // build index
        bool previous, next;
    };
    // Previous needs a level before the target, next needs one after it that is unlocked. With
    // level 2 unlocked, a target of Level2 shows no next button, but a target of Level1 does.
    for (Case c : {Case{1, 3, false, false}, Case{3, 4, true, true}, Case{2, 4, true, false},
                   Case{3, 6, true, false}, Case{2, 3, false, true}}) {
        Start();
        StartGame();
        Progress().SetCurrentLevel(c.unlocked);
        ASSERT_TRUE(T().ToScene(c.target));
        SCOPED_TRACE("unlocked " + std::to_string(c.unlocked) + ", target " +
                     std::to_string(c.target));
        EXPECT_EQ(T().previousButton->activeSelf(), c.previous);
        EXPECT_EQ(T().nextButton->activeSelf(), c.next);
        ASSERT_TRUE(StepUntil(State::Load));
        // Once loading begins the target is fixed, so both buttons go, whatever the case showed
        // before.
        EXPECT_FALSE(T().previousButton->activeSelf());
        EXPECT_FALSE(T().nextButton->activeSelf());
    }
}

TEST_F(SceneTransitionTest, LeavingTheTitleFadesMusicAndAmbienceOutAndBackIn) {
    StartGame();
    EXPECT_GAINS(Now(), MUSIC, AMBIENCE, VIDEO);
    ASSERT_TRUE(Begin(3));
    StepToTransitionTime(0.5);
    EXPECT_GAINS(Now(), MUSIC * 0.5f, AMBIENCE * 0.5f, VIDEO * 0.5f);
    StepToTransitionTime(1.5);
    // In the middle of Prepare music and ambience are silent, while the video channel is back at
    // its level.
    EXPECT_GAINS(Now(), 0, 0, VIDEO);
    ASSERT_TRUE(StepUntil(State::In));
    double in = entered[State::In];
    while (Time::unscaledTime() < in + 0.5 - 1e-9) Step();
    // Half-way through In the music is already full; the ambience takes the whole stage.
    EXPECT_GAINS(Now(), MUSIC, AMBIENCE * 0.5f, VIDEO);
    ASSERT_TRUE(StepUntil(State::None));
    EXPECT_GAINS(Now(), MUSIC, AMBIENCE, VIDEO);
}

TEST_F(SceneTransitionTest, IntoAndOutOfAnIntermissionTheVideoAndMusicCrossFadeOverTheTransition) {
    StartGame();
    GoTo(4);
    // Level2 -> Intermission1: music down over the whole transition, the video up during In.
    ASSERT_TRUE(Begin(5));
    EXPECT_TRUE(T().ToVideo);
    StepToTransitionTime(0.5);
    // The music fades over three one-second stages, so after 0.5 s it has lost a sixth. The
    // ambience falls within Out alone, and the video channel is already silent.
    EXPECT_GAINS(Now(), MUSIC * (1 - 0.5f / 3), AMBIENCE * 0.5f, 0);
    StepToTransitionTime(1.5);
    EXPECT_GAINS(Now(), MUSIC * 0.5f, 0, 0);
    ASSERT_TRUE(StepUntil(State::In));
    EXPECT_GE(entered[State::In] - entered[State::Loaded], 0.5 - 1e-9)
        << "waits for the held video";
    while (Time::unscaledTime() < entered[State::In] + 0.5 - 1e-9) Step();
    // The wait for the video makes the transition longer than 3 s: by now about 1 + 1 + 0.5 + 0.5
    // s or more have passed, so T_ is about 1 or above and the music is silent.
    float T_ = static_cast<float>((Time::unscaledTime() - entered[State::Out]) / 3);
    EXPECT_GAINS(Now(), MUSIC * std::max(0.0f, 1 - T_), AMBIENCE * 0.5f, VIDEO * 0.5f);
    ASSERT_TRUE(StepUntil(State::None));
    EXPECT_GAINS(Now(), 0, AMBIENCE, VIDEO);

    // Intermission1 -> Level3: the music rises from silence, the video sound drops during Out.
    entered.clear();
    ASSERT_TRUE(Begin(6));
    EXPECT_TRUE(T().FromVideo);
    StepToTransitionTime(0.5);
    // The ambience stays up on the way out of the video, unlike on the way in; the music has risen
    // to a sixth of its level.
    EXPECT_GAINS(Now(), MUSIC * 0.5f / 3, AMBIENCE, VIDEO * 0.5f);
    StepToTransitionTime(1.5);
    EXPECT_GAINS(Now(), MUSIC * 0.5f, AMBIENCE, 0);
    ASSERT_TRUE(StepUntil(State::In));
    Step();
    // The music is full one frame into In, and the video channel stays silent even after the
    // transition.
    EXPECT_GAINS(Now(), MUSIC, AMBIENCE, 0);
    ASSERT_TRUE(StepUntil(State::None));
    EXPECT_GAINS(Now(), MUSIC, AMBIENCE, 0);
}

TEST_F(SceneTransitionTest,
       RestartGoesToTheInitialSceneWithoutSavingAndRestartSceneReloadsInPlace) {
    StartGame();
    GoTo(4);
    ASSERT_EQ(Progress().CurrentLevel(), 2);
    entered.clear();
    T().Restart();
    // Restart skips Out and Prepare: it is in Load when the call returns, with the camera already
    // at the start of the slide in.
    EXPECT_EQ(T().movementState(), State::Load);
    EXPECT_NEAR(T().transform().position().x, T().Target(0).x, 1e-4) << "parked left of the view";
    ASSERT_TRUE(StepUntil(State::None));
    EXPECT_EQ(Loader().CurrentSceneIndex(), 2);
    EXPECT_EQ(entered.count(State::Out), 0u) << "no slide out";
    EXPECT_EQ(Progress().CurrentLevel(), 2) << "the progress is not saved";

    GoTo(3);
    Progress().SetCurrentLevel(2);  // as if the progress had moved on elsewhere
    T().RestartScene();
    EXPECT_EQ(T().movementState(), State::None) << "no transition";
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(Loader().CurrentSceneIndex(), 3);
    // Still 2: reloading Level1 did not write its own number.
    EXPECT_EQ(Progress().CurrentLevel(), 2);

    // During a transition it does nothing.
    T().ToNext(false);
    // Asked during Out it is dropped, not queued: the transition still ends in Level2.
    T().RestartScene();
    ASSERT_TRUE(StepUntil(State::None));
    EXPECT_EQ(Loader().CurrentSceneIndex(), 4);
}

TEST_F(SceneTransitionTest, ARestartAskedWhileTheSceneSlidesInRunsWhenTheSlideEnds) {
    StartGame();
    GoTo(3);
    int changes = 0;
    Subscription counted = SceneEvents::Instance()->sceneChanged.Subscribe([&] { ++changes; });
    ASSERT_TRUE(Begin(4));
    ASSERT_TRUE(StepUntil(State::In));
    // The new scene is activated before it slides in, so the one change so far is that of the
    // transition itself.
    ASSERT_EQ(changes, 1);
    StepFor(0.3);
    T().RestartScene();
    EXPECT_TRUE(T().RestartQueued());
    EXPECT_EQ(T().movementState(), State::In) << "the slide goes on";
    ASSERT_TRUE(StepUntil(State::None));
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(changes, 2) << "Level2 loaded again after its slide";
    EXPECT_EQ(Loader().CurrentSceneIndex(), 4);
    EXPECT_FALSE(T().RestartQueued());
    EXPECT_EQ(T().movementState(), State::None) << "without a transition";
    EXPECT_EQ(entered.count(State::Out), 1u);
}

TEST_F(SceneTransitionTest, SkippingPastAnIntermissionBringsTheChannelsBackToTheirLevels) {
    StartGame();
    GoTo(4);
    // Level2 -> Intermission1, and during its loading stage a skip press to Level3.
    ASSERT_TRUE(Begin(5));
    StepToTransitionTime(1.5);
    Gains before = Now();
    ASSERT_LT(before.music, MUSIC * 0.6f) << "the music was fading towards the video";
    // The press turns a transition to a video into one to a level, so the music has to turn round
    // from where it is.
    T().ToNext(true);
    ASSERT_EQ(T().LoadSceneIndex(), 6);
    Step();
    EXPECT_NEAR(Now().music, before.music, 0.01f) << "no jump at the press";
    float lastMusic = Now().music;
    while (T().movementState() != State::None) {
        Step();
        ASSERT_GE(Now().music, lastMusic - 1e-6f) << "the music only rises again";
        lastMusic = Now().music;
    }
    EXPECT_EQ(Loader().CurrentSceneIndex(), 6);
    // The video channel, silent on the way to the intermission, must be back as well.
    EXPECT_GAINS(Now(), MUSIC, AMBIENCE, VIDEO);
    // The next transition between two levels leaves them there.
    GoTo(3);
    EXPECT_GAINS(Now(), MUSIC, AMBIENCE, VIDEO);
}

TEST_F(SceneTransitionTest, WhilePausedATransitionStillCompletes) {
    StartGame();
    GoTo(3);
    // Game time stands still from here, so a stage measured in it would not end and StepUntil
    // would run out of frames.
    SceneEvents::Instance()->SetPause(true);
    ASSERT_EQ(Time::timeScale(), 0);
    T().ToNext(false);
    ASSERT_TRUE(StepUntil(State::None));
    EXPECT_EQ(Loader().CurrentSceneIndex(), 4);
}

TEST_F(SceneTransitionTest, RequestsWhileLoadingAreIgnoredAndBadIndicesAreRefused) {
    StartGame();
    // Index 1 is the meta scene and 99 lies past the build list; a refusal returns false and
    // leaves the way free for the next request.
    EXPECT_FALSE(T().ToScene(1)) << "the meta scene is no content scene";
    EXPECT_FALSE(T().ToScene(99));
    ASSERT_TRUE(T().ToScene(3));
    ASSERT_TRUE(StepUntil(State::Load));
    EXPECT_TRUE(T().IsLoading());
    // From Load on the target is fixed: even a skip press, which Out and Prepare accept, is
    // ignored, and so is Restart.
    T().ToNext(true);
    T().Restart();
    EXPECT_EQ(T().LoadSceneIndex(), 3);
    EXPECT_EQ(T().movementState(), State::Load);
    ASSERT_TRUE(StepUntil(State::None));
    EXPECT_EQ(Loader().CurrentSceneIndex(), 3);
}

}  // namespace
