#pragma once
// A sound player with one configured sound. Asset variants by colour replace `sound`.
//   {"type": "ClipPlayer", "sound": "sounds/Tap.sound.json", "visualEffect": {"ref": 12}}

#include "Game/Audio/Sound.h"
#include "Game/Audio/SoundPlayer.h"

class ClipPlayer : public SoundPlayer {
    RONDO_OBJECT(ClipPlayer, SoundPlayer)
public:
    std::shared_ptr<::Sound> sound;

    ::Sound* Sound() const override { return sound.get(); }

    static void Reflect(engine::TypeBuilder& t) { t.Field("sound", &ClipPlayer::sound); }
};
