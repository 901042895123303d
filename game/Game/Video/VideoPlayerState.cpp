#include "Game/Video/VideoPlayerState.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/video/VideoPlayer.h"

RONDO_REGISTER(VideoPlayerState);

void VideoPlayerState::Reflect(engine::TypeBuilder& t) {
    t.Field("onInitialized", &VideoPlayerState::onInitialized)
        .Field("delayStart", &VideoPlayerState::delayStart);
}

void VideoPlayerState::Awake() {
    Base::Awake();
    videoPlayer = GetComponent<engine::VideoPlayer>();
    initialized.push_back([this] { onInitialized.Invoke(); });
    if (!videoPlayer)
        engine::Debug::LogWarning(
            "VideoPlayerState: no VideoPlayer on '" + gameObject().name() + "'", this);
}

void VideoPlayerState::CallOnVideoStartedPlaying(std::function<void()> callback) {
    if (!callback) return;
    if (_playing) {
        engine::Debug::Log("CallOnVideoLoaded: calling straight!", this);
        callback();
        return;
    }
    engine::Debug::Log("CallOnVideoLoaded: waiting for prepare!", this);
    initialized.push_back(std::move(callback));
}

bool VideoPlayerState::Ended() const {
    const engine::VideoPlayer* video = videoPlayer.get();
    return _playing && video && !video->isPlaying() && video->Length() > 0 &&
           video->time() >= video->Length();
}

void VideoPlayerState::Update() {
    engine::VideoPlayer* video = videoPlayer.get();
    if (_playing || !video) return;
    if (!video->error().empty() && !initialized.empty()) {
        // The file does not play (the player has said why): whoever waits goes on with the
        // still background instead of waiting for ever.
        Announce();
        return;
    }
    if (!video->isPrepared()) return;
    double now = engine::Time::unscaledTime();
    if (video->isPlaying()) {
        // It started by itself: hold it on its first frame for the delay.
        _delayUntilTimestamp = now + delayStart;
        video->Pause();
    }
    if (now < _delayUntilTimestamp) return;
    video->Play();
    _playing = true;
    Announce();
}

void VideoPlayerState::Announce() {
    if (initialized.empty()) return;
    engine::Debug::Log("Prepare completed!!!", this);
    // Emptied before the calls: a callback that asks again is called straight.
    std::vector<std::function<void()>> calls;
    calls.swap(initialized);
    for (auto& call : calls) call();
}
