#include "engine/video/VideoPlayer.h"

#include <cmath>

#include "engine/core/Time.h"

namespace engine {

RONDO_REGISTER(VideoPlayer);

void VideoPlayer::SetTime(double seconds) {
    _time = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    if (length > 0 && _time > length) _time = length;
}

void VideoPlayer::Stop() {
    _playing = false;
    _time = 0;
}

void VideoPlayer::Awake() {
    if (playOnAwake) Play();
}

void VideoPlayer::Update() {
    if (!_playing) return;
    _time += Time::deltaTime();
    if (length <= 0 || _time < length) return;
    if (isLooping) {
        _time = std::fmod(_time, static_cast<double>(length));
        return;
    }
    _time = length;
    _playing = false;
}

void VideoPlayer::Reflect(TypeBuilder& t) {
    t.Field("length", &VideoPlayer::length)
        .Field("isLooping", &VideoPlayer::isLooping)
        .Field("playOnAwake", &VideoPlayer::playOnAwake);
}

}  // namespace engine
