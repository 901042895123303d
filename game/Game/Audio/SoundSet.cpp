/*
 * Forwards clip and mixer queries to the member that the shared index selects, and moves that
 * index.
 */
#include "Game/Audio/SoundSet.h"

#include <algorithm>

#include "engine/core/Application.h"

RONDO_REGISTER(SoundSet);

Sound* SoundSet::Current() const {
    // The index is public and the list can change after it was set, so it is checked on each read.
    if (currentIndex < 0 || currentIndex >= static_cast<int>(sounds.size())) return nullptr;
    return sounds[static_cast<size_t>(currentIndex)].get();
}

std::shared_ptr<engine::AudioClip> SoundSet::Clip() {
    Sound* current = Current();
    return current ? current->Clip() : nullptr;
}

bool SoundSet::HasClip() {
    Sound* current = Current();
    return current && current->HasClip();
}

std::shared_ptr<engine::AudioMixerGroup> SoundSet::MixerGroup() const {
    if (mixerGroup) return mixerGroup;
    Sound* current = Current();
    return current ? current->MixerGroup() : nullptr;
}

void SoundSet::SetIndex(int i) {
    const int last = static_cast<int>(sounds.size()) - 1;
    // With three sounds, 7 becomes 2 and -1 becomes 0. An empty set is handled apart because
    // std::clamp requires its lower bound not to exceed the upper.
    currentIndex = last < 0 ? 0 : std::clamp(i, 0, last);
}

void SoundSet::Randomize() {
    currentIndex = engine::Random::Range(0, static_cast<int>(sounds.size()));
}

void SoundSet::Reflect(engine::TypeBuilder& t) {
    t.Field("sounds", &SoundSet::sounds);
    t.Operation("SetIndex", &SoundSet::SetIndex);
    t.Operation("Randomize", &SoundSet::Randomize);
}
