#pragma once
// A sound that draws a random clip from a pool on every read of Clip, by default never the
// same clip twice in a row. The last index is shared by every user of the asset.
//   {"type": "SoundPool", "pool": ["audio/hits/a.wav", "audio/hits/b.wav"],
//    "preventRepeat": true, "randomizeOnce": false}

#include <climits>
#include <vector>

#include "Game/Audio/Sound.h"

class SoundPool : public Sound {
    RONDO_OBJECT(SoundPool, Sound)
public:
    // No clip handed out yet; compares above every index.
    static constexpr int NO_INDEX = INT_MAX;

    bool preventRepeat = true;
    // Draw once, then hand out that clip for good.
    bool randomizeOnce = false;
    std::vector<std::shared_ptr<engine::AudioClip>> pool;
    int lastIndex = NO_INDEX;

    // A draw: null for an empty pool.
    std::shared_ptr<engine::AudioClip> Clip() override;
    // Some clip of the pool is there; nothing is drawn.
    bool HasClip() override;

    static void Reflect(engine::TypeBuilder& t);
};
