#pragma once
// A piece of music for the music state machine: a clip and the volume it plays at.
//   {"type": "MusicPart", "audioClip": "audio/music/title_loop.ogg", "volume": 0.9}

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Asset.h"

class MusicPart : public engine::Asset {
    RONDO_OBJECT(MusicPart, engine::Asset)
public:
    std::shared_ptr<engine::AudioClip> audioClip;
    float volume = 1;  // 0 to 1

    static void Reflect(engine::TypeBuilder& t);
};
