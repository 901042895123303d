#pragma once
// Turns a video with an intro into an endless loop of one stretch of it: whenever playback
// passes the loop's end it jumps back to the loop's start, by time (an overshoot past the end
// carries over into the loop: 4.03 s with a 0..4 s loop goes on at 0.03 s) or by frame. With
// `startAtLoopPoint` the intro is skipped before the first frame. `disableAudioOnLoop`, a sound
// that belongs to the intro only, is stopped and disabled at the first jump.
//
//   {"type": "VideoCustomLoop", "loopStartTime": 2, "loopEndTime": 6, "startAtLoopPoint": false,
//    "disableAudioOnLoop": {"ref": 14}}

#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace engine {
class VideoPlayer;
}

class VideoCustomLoop : public engine::Behaviour {
    RONDO_OBJECT(VideoCustomLoop, engine::Behaviour)
public:
    bool useTime = true;
    double loopStartTime = 0;
    double loopEndTime = 4;
    int64_t loopStartFrame = 0;
    int64_t loopEndFrame = 100;  // never below loopStartFrame
    bool startAtLoopPoint = false;
    engine::Ref<engine::AudioSource> disableAudioOnLoop;

    bool LoopPointReached() const;
    // Jumps to the loop's start (carrying an overshoot over) and plays.
    void JumpToLoopPoint();

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    engine::Ref<engine::VideoPlayer> videoPlayer;
};
