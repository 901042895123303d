#pragma once
// Applies the player's stored mute (Settings.dat) to the mixer's master volume when the game
// starts: muted is -80 dB, otherwise the mixer's own level. The pause menu owns the switch
// itself; this only makes the next start sound as the last one was left.
//
//   {"type": "MasterMute", "mixer": "audio/Main.mixer.json", "masterVolumeParameter": "Master
//   Volume"}

#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Behaviour.h"

class MasterMute : public engine::Behaviour {
    RONDO_OBJECT(MasterMute, engine::Behaviour)
public:
    static constexpr float MUTED_DB = -80;

    std::shared_ptr<engine::AudioMixer> mixer;
    std::string masterVolumeParameter = "Master Volume";

    void Start() override;
    static void Reflect(engine::TypeBuilder& t);
};
