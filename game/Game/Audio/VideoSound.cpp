#include "Game/Audio/VideoSound.h"

RONDO_REGISTER(VideoSound);

bool VideoSound::CanPlay() const {
    return video && sound && audioSource && audioSource->enabled();
}

void VideoSound::Start() {
    if (!sound || !audioSource) return;
    audioSource->SetOutputAudioMixerGroup(sound->MixerGroup());
    audioSource->SetVolume(sound->Volume());
}

void VideoSound::Update() {
    if (!CanPlay() || !video->isPlaying()) return;
    const auto t = static_cast<float>(video->time());
    // The video jumped back (it looped): the next pass over playTime plays again.
    if (lastTime > t) lastTime = -1;
    // Strictly after the previous reading: a frame that lands exactly on playTime must not
    // play it a second time in the next frame.
    if (lastTime != t && lastTime < playTime && playTime <= t) {
        if (auto clip = sound->Clip()) audioSource->PlayOneShot(clip);
    }
    lastTime = t;
}

void VideoSound::Reflect(engine::TypeBuilder& t) {
    t.Field("video", &VideoSound::video)
        .Field("sound", &VideoSound::sound)
        .Field("audioSource", &VideoSound::audioSource)
        .Field("playTime", &VideoSound::playTime);
}
