#pragma once
// A video player's play state and clock. Until the decoder lands it only keeps time: playing
// advances the time with the game clock and wraps it at `length` when looping, so components
// that follow a video (sounds on a video time, custom loops) already run against it.
//   {"type": "VideoPlayer", "length": 12.5, "isLooping": true, "playOnAwake": true}

#include "engine/core/Behaviour.h"

namespace engine {

class VideoPlayer : public Behaviour {
    RONDO_OBJECT(VideoPlayer, Behaviour)
public:
    float length = 0;  // seconds; 0 runs without end
    bool isLooping = false;
    bool playOnAwake = true;

    bool isPlaying() const { return _playing; }
    bool isPrepared() const { return true; }
    // Seconds into the video.
    double time() const { return _time; }
    void SetTime(double seconds);

    void Play() { _playing = true; }
    void Pause() { _playing = false; }
    // Back to the start, not playing.
    void Stop();

    void Awake() override;
    void Update() override;

    static void Reflect(TypeBuilder& t);

private:
    double _time = 0;
    bool _playing = false;
};

}  // namespace engine
