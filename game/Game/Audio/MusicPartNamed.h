#pragma once
// A music part with the name the level music triggers it by: "Music " or "Ambience " followed
// by partName.
//   {"type": "MusicPartNamed", "partName": "Title", "audioClip": "audio/music/title.ogg"}

#include <string>

#include "Game/Audio/MusicPart.h"

class MusicPartNamed : public MusicPart {
    RONDO_OBJECT(MusicPartNamed, MusicPart)
public:
    std::string partName;

    static void Reflect(engine::TypeBuilder& t) { t.Field("partName", &MusicPartNamed::partName); }
};
