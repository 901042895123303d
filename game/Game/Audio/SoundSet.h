#pragma once
// A sound that plays the member selected by a shared index. The index belongs to the asset,
// so every user of the set sees and moves the same one; it is never saved.
//   {"type": "SoundSet", "sounds": ["sounds/Low.sound.json", "sounds/High.sound.json"]}

#include <vector>

#include "Game/Audio/Sound.h"

class SoundSet : public Sound {
    RONDO_OBJECT(SoundSet, Sound)
public:
    std::vector<std::shared_ptr<Sound>> sounds;
    int currentIndex = 0;

    // The selected member, or null when the set is empty.
    Sound* Current() const;
    std::shared_ptr<engine::AudioClip> Clip() override;
    bool HasClip() override;
    // The set's own group when it has one, else the member's.
    std::shared_ptr<engine::AudioMixerGroup> MixerGroup() const override;
    // Volume is the set's own, never the member's.

    // Selects member i, clamped to the members there are.
    void SetIndex(int i);
    // Selects a uniformly drawn member.
    void Randomize();

    static void Reflect(engine::TypeBuilder& t);
};
