// The video player state: the hold on the first frame for delayStart, the callbacks before and
// after the start, and a player that never starts by itself.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Video/VideoPlayerState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/video/VideoPlayer.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

class VideoPlayerStateTest : public testsupport::EngineTest {
protected:
    // The capture begins after Start, so lines logged while the engine comes up are not in it.
    void SetUp() override {
        Start(testsupport::TestOptions(true));
        log.emplace();
    }
    // The capture ends its log subscription first, while the engine still exists; the base
    // TearDown then destroys the engine.
    void TearDown() override {
        log.reset();
        EngineTest::TearDown();
    }
    // Returns a state that is already awake. The object stays inactive until the delay and
    // playOnAwake are set, so both components wake with their final values. No url is given, so
    // the video is a 4 s looping clock and needs no decoder.
    VideoPlayerState& Make(float delay, bool playOnAwake = true) {
        GameObject& go = GameObject::Create("Video");
        go.SetActive(false);
        auto& video = go.AddComponent<VideoPlayer>();
        video.length = 4;
        video.isLooping = true;
        video.playOnAwake = playOnAwake;
        auto& state = go.AddComponent<VideoPlayerState>();
        state.delayStart = delay;
        go.SetActive(true);
        return state;
    }
    // Compares whole lines, so a message with extra text around it does not count.
    int Count(const std::string& line) const {
        int n = 0;
        for (auto& l : log->texts) n += l == line;
        return n;
    }
    // Optional because the capture can only be made once SetUp has started the engine.
    std::optional<testsupport::LogCapture> log;
};

TEST_F(VideoPlayerStateTest, ADelayedStartHoldsTheFirstFramePausedThenPlaysAndCallsBackOnce) {
    VideoPlayerState& state = Make(1.5f);
    VideoPlayer& video = *state.GetComponent<VideoPlayer>();
    // The instance is set by activation alone, before any frame has run.
    EXPECT_EQ(VideoPlayerState::Instance(), &state);
    int calls = 0;
    double calledAt = -1;
    state.CallOnVideoStartedPlaying([&] {
        ++calls;
        calledAt = Time::unscaledTime();
    });
    // Registering before the start queues the callback and logs that it waits.
    EXPECT_EQ(Count("CallOnVideoLoaded: waiting for prepare!"), 1);
    Step();
    // The hold is timed from the end of the first frame, where the video has been prepared and
    // paused.
    double held = Time::unscaledTime();
    double frame = video.time();
    EXPECT_LE(frame, 1.0 / 60 + 1e-9);
    EXPECT_FALSE(video.isPlaying()) << "held on its first frame";
    // The last step here ends at most one frame past 1.4 s, about 1.417 s, still short of the 1.5
    // s delay.
    while (Time::unscaledTime() < held + 1.4) {
        Step();
        ASSERT_FALSE(video.isPlaying());
        // Exact equality is meant: a paused video must not creep forward at all.
        ASSERT_EQ(video.time(), frame);
    }
    RunUntil(held + 1.6);
    EXPECT_TRUE(video.isPlaying());
    EXPECT_TRUE(state.playing());
    EXPECT_EQ(calls, 1);
    // The delay can only be noticed on a frame boundary, hence the tolerance of one frame.
    EXPECT_NEAR(calledAt - held, 1.5, 1.0 / 60 + 1e-9);
    EXPECT_EQ(Count("Prepare completed!!!"), 1);
    RunUntil(held + 3);
    EXPECT_EQ(calls, 1) << "called exactly once";

    // After the start a new callback is called at once.
    bool straight = false;
    // No Step follows, so the callback has to run inside the registering call itself.
    state.CallOnVideoStartedPlaying([&] { straight = true; });
    EXPECT_TRUE(straight);
    EXPECT_EQ(Count("CallOnVideoLoaded: calling straight!"), 1);
}

TEST_F(VideoPlayerStateTest, WithoutADelayItStartsInTheFirstFrameAndCallsTheContentEventFirst) {
    VideoPlayerState& state = Make(0);
    std::vector<std::string> order;
    Subscription content =
        state.onInitialized.AddListener([&] { order.push_back("onInitialized"); });
    state.CallOnVideoStartedPlaying([&] { order.push_back("callback"); });
    // One frame is enough to prepare and start when there is no delay.
    Step();
    EXPECT_TRUE(state.playing());
    EXPECT_TRUE(state.GetComponent<VideoPlayer>()->isPlaying());
    EXPECT_EQ(order, (std::vector<std::string>{"onInitialized", "callback"}));
}

TEST_F(VideoPlayerStateTest, APlayerThatNeverStartsByItselfIsNeverStarted) {
    // The delay is 0, so it cannot be what keeps the video from starting.
    VideoPlayerState& state = Make(0, false);
    bool called = false;
    state.CallOnVideoStartedPlaying([&] { called = true; });
    // Two seconds, where a video that starts by itself needs a single frame.
    RunUntil(2);
    EXPECT_FALSE(state.playing());
    EXPECT_FALSE(state.GetComponent<VideoPlayer>()->isPlaying());
    EXPECT_FALSE(called);
}

TEST_F(VideoPlayerStateTest, TheInstanceIsClearedWhenDisabled) {
    VideoPlayerState& state = Make(0);
    ASSERT_EQ(VideoPlayerState::Instance(), &state);
    state.SetEnabled(false);
    // Checked without a frame in between: disabling the component clears the pointer at once.
    EXPECT_EQ(VideoPlayerState::Instance(), nullptr);
}

}  // namespace

namespace {

// Being called back does not prove that the video plays: a failed load also releases the waiters,
// once each, so that nothing waits forever. Code that registers a callback has to cope with a
// video that is not running.
TEST_F(VideoPlayerStateTest, AVideoThatCannotPlayReleasesItsWaitersWithoutPlaying) {
    // Built by hand because Make sets no url, and the url must be in place before activation for
    // the load to fail.
    GameObject& go = GameObject::Create("Video");
    go.SetActive(false);
    auto& video = go.AddComponent<VideoPlayer>();
    video.url = "no/such/video.webm";
    auto& state = go.AddComponent<VideoPlayerState>();
    go.SetActive(true);
    int calls = 0;
    state.CallOnVideoStartedPlaying([&] { ++calls; });
    RunUntil(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(video.isPlaying());
    EXPECT_FALSE(video.error().empty());
}

}  // namespace
