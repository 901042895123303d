#pragma once
// The three stage sounds of a level size: clip i is heard when the totem reaches stage i + 1.
//   {"stages": ["audio/effects/totem_1goal_stage1.ogg", ...]}

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Reflection.h"

struct TotemSound {
    std::vector<std::shared_ptr<engine::AudioClip>> stages;

    // The clip of reaching stage i + 1, or null when none is authored.
    std::shared_ptr<engine::AudioClip> operator[](int i) const {
        if (i < 0 || i >= static_cast<int>(stages.size())) return nullptr;
        return stages[static_cast<size_t>(i)];
    }

    static void Reflect(engine::StructBuilder<TotemSound>& b) {
        b.Field("stages", &TotemSound::stages);
    }
};
