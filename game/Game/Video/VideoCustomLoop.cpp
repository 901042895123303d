/*
 * Update compares the playback position with the loop's end and, once it is reached, seeks back
 * and sees that the video runs. useTime selects seconds or frames for the test and the jump alike.
 * The player is looked up in Start; until then, or when the object has none, both methods do
 * nothing.
 */
#include "Game/Video/VideoCustomLoop.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/video/VideoPlayer.h"

RONDO_REGISTER(VideoCustomLoop);

void VideoCustomLoop::Reflect(engine::TypeBuilder& t) {
    t.Field("useTime", &VideoCustomLoop::useTime)
        .Field("loopStartTime", &VideoCustomLoop::loopStartTime)
        .Field("loopEndTime", &VideoCustomLoop::loopEndTime)
        .Field("loopStartFrame", &VideoCustomLoop::loopStartFrame)
        .Field("loopEndFrame", &VideoCustomLoop::loopEndFrame)
        .Field("startAtLoopPoint", &VideoCustomLoop::startAtLoopPoint)
        .Field("disableAudioOnLoop", &VideoCustomLoop::disableAudioOnLoop);
}

bool VideoCustomLoop::LoopPointReached() const {
    const engine::VideoPlayer* video = videoPlayer.get();
    if (!video) return false;
    if (useTime) return video->time() >= loopEndTime;
    return video->frame() >= std::max(loopEndFrame, loopStartFrame);
}

void VideoCustomLoop::JumpToLoopPoint() {
    engine::VideoPlayer* video = videoPlayer.get();
    if (!video) return;
    // Start can reach this too, so skipping the intro also silences its sound.
    if (engine::AudioSource* intro = disableAudioOnLoop.get()) {
        intro->Stop();
        intro->SetEnabled(false);
    }
    if (useTime) {
        double now = video->time();
        // A loop of no length (or a reversed one) would jump for ever: it holds at its start.
        double span = loopEndTime - loopStartTime;
        // With a loop of 2..6 s, 6.05 s goes on at 2.05 s; a position not past the end, as when
        // called from Start, lands on 2 s.
        video->SetTime(now <= loopEndTime || span <= 0 ? loopStartTime : now - span);
    } else {
        int64_t end = std::max(loopEndFrame, loopStartFrame);
        int64_t now = video->frame();
        // Frame 103 of a 20..100 loop goes on at 23; frame 100 itself goes to 20.
        video->SetFrame(now > end ? now + loopStartFrame - end : loopStartFrame);
    }
    if (engine::Trace::enabled())
        engine::Trace::Write({{"kind", "video"},
                              {"event", "loop"},
                              {"object", gameObject().name()},
                              {"time", std::round(video->time() * 1e6) / 1e6},
                              {"frame", video->frame()}});
    if (!video->isPlaying()) video->Play();
}

void VideoCustomLoop::Start() {
    videoPlayer = GetComponent<engine::VideoPlayer>();
    if (startAtLoopPoint) JumpToLoopPoint();
}

void VideoCustomLoop::Update() {
    if (LoopPointReached()) JumpToLoopPoint();
}
