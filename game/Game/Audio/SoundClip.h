#pragma once
// A sound that always plays one clip.
//   {"type": "SoundClip", "clip": "audio/notes/marimba_C4.wav",
//    "mixerGroup": "audio/Main.mixer.json#Effects", "volume": 0.8}

#include "Game/Audio/Sound.h"

class SoundClip : public Sound {
    RONDO_OBJECT(SoundClip, Sound)
public:
    std::shared_ptr<engine::AudioClip> clip;

    std::shared_ptr<engine::AudioClip> Clip() override { return clip; }

    static void Reflect(engine::TypeBuilder& t) { t.Field("clip", &SoundClip::clip); }
};
