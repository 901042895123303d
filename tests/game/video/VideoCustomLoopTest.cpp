// Custom video loops: by time with the overshoot carried over, by frame on the committed clip,
// the intro skipped with its sound silenced before the first frame, and a stopped video
// started by the jump.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Video/VideoCustomLoop.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class VideoCustomLoopTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The content folder is the video fixtures, so a relative url such as "clip.webm" is found
        // there.
        Start(testsupport::TestOptions(true, std::string(RONDO_FIXTURES_DIR) + "/video"));
    }
    // A video (a clock over `length` seconds, or the clip) and its loop, not yet awake.
    GameObject& Make(float length, const std::string& url = "") {
        GameObject& go = GameObject::Create("Video");
        // Kept inactive so that each test can set the loop's fields before the components wake;
        // the test must activate it itself.
        go.SetActive(false);
        auto& video = go.AddComponent<VideoPlayer>();
        video.length = length;
        video.url = url;
        go.AddComponent<VideoCustomLoop>();
        return go;
    }
};

TEST_F(VideoCustomLoopTest, ByTimeTheDefaultsLoopTheFirstFourSecondsAndCarryTheOvershoot) {
    GameObject& go = Make(10);
    go.SetActive(true);
    auto& video = *go.GetComponent<VideoPlayer>();
    Step(1.0 / 60);
    double highest = 0;
    int jumps = 0;
    // Nine more seconds of play cross the 4 s end twice, near 4 s and 8 s; a third jump would need
    // 12 s.
    for (int i = 0; i < 60 * 9; ++i) {
        double before = video.time();
        Step(1.0 / 60);
        highest = std::max(highest, video.time());
        if (video.time() < before) {
            ++jumps;
            // The step that crosses the end keeps its excess: from 3.99 s a 1/60 s step lands at
            // about 0.0067 s.
            EXPECT_NEAR(video.time(), before + 1.0 / 60 - 4, 1e-9) << "carried over";
        }
    }
    EXPECT_EQ(jumps, 2);
    // The jump happens within the frame that reaches the end, so no time of 4 s or more is seen
    // after a step.
    EXPECT_LT(highest, 4.0);
    // A frame that lands at 4.03 s goes on at 0.03 s, not at 0.
    video.SetTime(3.99);
    Step(0.04);
    EXPECT_NEAR(video.time(), 0.03, 1e-9);
}

TEST_F(VideoCustomLoopTest,
       StartingAtTheLoopPointSkipsTheIntroAndSilencesItsSoundBeforeTheFirstFrame) {
    GameObject& go = Make(20);
    auto& intro = go.AddComponent<AudioSource>();
    // One second of constant, non-zero sound: far longer than the single step below, so a silent
    // source cannot just have run out.
    intro.SetClip(AudioClip::Create("intro", std::vector<float>(48000, 0.25f), 1, 48000));
    // Left alone, the source would start by itself on activation, which is what the loop has to
    // prevent.
    intro.SetPlayOnAwake(true);
    auto& loop = *go.GetComponent<VideoCustomLoop>();
    loop.startAtLoopPoint = true;
    loop.loopStartTime = 10;
    loop.loopEndTime = 14;
    loop.disableAudioOnLoop = &intro;
    go.SetActive(true);
    Step(1.0 / 60);
    auto& video = *go.GetComponent<VideoPlayer>();
    EXPECT_GE(video.time(), 10.0);
    // The video may have advanced by at most the one frame stepped, so it lies between 10 s and
    // about 10.017 s.
    EXPECT_LE(video.time(), 10.0 + 1.0 / 60 + 1e-9);
    EXPECT_FALSE(intro.isPlaying());
    EXPECT_FALSE(intro.enabled());
}

TEST_F(VideoCustomLoopTest, AJumpStartsAVideoThatIsNotPlaying) {
    GameObject& go = Make(10);
    // With its own start switched off, only the jump to the loop point can set the video playing.
    go.GetComponent<VideoPlayer>()->playOnAwake = false;
    go.GetComponent<VideoCustomLoop>()->startAtLoopPoint = true;
    go.SetActive(true);
    Step(1.0 / 60);
    EXPECT_TRUE(go.GetComponent<VideoPlayer>()->isPlaying());
}

TEST_F(VideoCustomLoopTest, ByFrameTheClipLoopsFromItsEndFrameBackToItsStartFrame) {
    if (!VideoDecoder::Available()) GTEST_SKIP() << "this build decodes no video";
    GameObject& go = Make(0, "clip.webm");
    auto& loop = *go.GetComponent<VideoCustomLoop>();
    loop.useTime = false;
    loop.loopStartFrame = 5;
    loop.loopEndFrame = 20;
    go.SetActive(true);
    auto& video = *go.GetComponent<VideoPlayer>();
    std::vector<long long> frames;
    // At one clip frame per step, 45 steps cover the 20 intro frames, a full pass of the 15 frames
    // 5..19 and 10 frames of the next pass.
    for (int i = 0; i < 45; ++i) {
        Step(1.0 / 30);
        frames.push_back(video.frame());
    }
    ASSERT_TRUE(video.isPrepared());
    // The end frame is exclusive: reaching 20 shows the start frame instead.
    EXPECT_LT(*std::max_element(frames.begin(), frames.end()), 20) << "frame 20 jumps back at once";
    // After the intro (frames 0..19) it cycles 5..19.
    auto at = std::find(frames.begin(), frames.end(), 19);
    ASSERT_NE(at, frames.end());
    // Frame 19 must have a successor in the list before the next line reads it.
    ASSERT_NE(at + 1, frames.end());
    EXPECT_EQ(*(at + 1), 5);
    // Frame 0 lies before the loop start, so a second one would mean a jump to the beginning
    // instead of to frame 5.
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 0), 1) << "the intro plays once";
}

}  // namespace
