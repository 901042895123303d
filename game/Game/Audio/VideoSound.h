#pragma once
// Plays a sound once each time a video passes a given time, on an audio source of its own
// (not through the sound manager): a looping video plays it once per loop.
//   {"type": "VideoSound", "video": {"ref": 2}, "sound": "sounds/Door.sound.json",
//    "audioSource": {"ref": 3}, "playTime": 2.0}

#include <memory>

#include "Game/Audio/Sound.h"
#include "engine/audio/AudioSource.h"
#include "engine/video/VideoPlayer.h"

class VideoSound : public engine::Behaviour {
    RONDO_OBJECT(VideoSound, engine::Behaviour)
public:
    engine::Ref<engine::VideoPlayer> video;
    std::shared_ptr<Sound> sound;
    engine::Ref<engine::AudioSource> audioSource;
    float playTime = 0;   // seconds of video time
    float lastTime = -1;  // the video time seen on the previous frame

    bool CanPlay() const;

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder& t);
};
