#pragma once
// Holds an intermission's video on its first frame until the player has it ready and
// `delayStart` seconds of real time have passed, then plays it and calls whoever waits: the
// level transition slides in only once the video really plays, so the player never sees a
// black or frozen frame. A video player that never starts on its own (playOnAwake off) is never
// started here. A video whose file does not play releases its waiters at once, so that the
// scene goes on with its still background.
//
//   {"type": "VideoPlayerState", "delayStart": 0.5, "onInitialized": [...]}

#include <functional>
#include <limits>
#include <vector>

#include "Framework/SingletonBehavior.h"
#include "engine/core/ContentEvent.h"

namespace engine {
class VideoPlayer;
}

class VideoPlayerState;
// Instance(): the one enabled last; null while none is.
using VideoPlayerStateBase = SingletonBehavior<VideoPlayerState, SingletonRole::LatestEnabled>;

class VideoPlayerState : public VideoPlayerStateBase {
    RONDO_OBJECT(VideoPlayerState, VideoPlayerStateBase)
public:
    engine::ContentEvent onInitialized;
    float delayStart = 0;  // seconds of real time

    // Calls `callback` now when the video already plays ("CallOnVideoLoaded: calling
    // straight!"), else once when it starts ("CallOnVideoLoaded: waiting for prepare!").
    void CallOnVideoStartedPlaying(std::function<void()> callback);
    bool playing() const { return _playing; }
    // The video was started here and has played to its end (it does not loop).
    bool Ended() const;

    void Awake() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    void Announce();

    std::vector<std::function<void()>> initialized;
    engine::Ref<engine::VideoPlayer> videoPlayer;
    bool _playing = false;
    double _delayUntilTimestamp = std::numeric_limits<double>::infinity();
};
