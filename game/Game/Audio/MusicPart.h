#pragma once
// A piece of music for the music state machine: a clip, the volume it plays at and the tempo
// it was made at. A part with a tempo sets its layer's tempo when it starts (see
// MusicSequencer); one without plays at whatever tempo the layer has.
//   {"type": "MusicPart", "audioClip": "audio/music/title_loop.ogg", "volume": 0.9, "bpm": 120}

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Asset.h"

class MusicPart : public engine::Asset {
    RONDO_OBJECT(MusicPart, engine::Asset)
public:
    std::shared_ptr<engine::AudioClip> audioClip;
    float volume = 1;  // 0 to 1
    float bpm = 0;     // beats per minute of the clip; 0: none of its own

    static void Reflect(engine::TypeBuilder& t);
};
