/*
 * Draws clips at random, keeping the last index so that the next draw can step over it or, with
 * randomizeOnce, repeat it.
 */
#include "Game/Audio/SoundPool.h"

#include <algorithm>

#include "engine/core/Application.h"

RONDO_REGISTER(SoundPool);

std::shared_ptr<engine::AudioClip> SoundPool::Clip() {
    const int count = static_cast<int>(pool.size());
    if (count == 0) return nullptr;
    // NO_INDEX fails this test, as does an index left over from a longer pool, so both lead to a
    // draw.
    const bool handedOut = lastIndex >= 0 && lastIndex < count;
    if (randomizeOnce && handedOut) return pool[static_cast<size_t>(lastIndex)];
    int a;
    if (preventRepeat && count >= 2) {
        // One slot fewer, stepping over the last index: uniform over all the others.
        a = engine::Random::Range(0, count - 1);
        // With four clips and lastIndex 1, draws of 0, 1, 2 become 0, 2, 3.
        if (a >= lastIndex) ++a;
    } else {
        a = engine::Random::Range(0, count);
    }
    lastIndex = a;
    return pool[static_cast<size_t>(a)];
}

bool SoundPool::HasClip() {
    return std::any_of(pool.begin(), pool.end(), [](const auto& clip) { return clip != nullptr; });
}

void SoundPool::Reflect(engine::TypeBuilder& t) {
    t.Field("preventRepeat", &SoundPool::preventRepeat)
        .Field("randomizeOnce", &SoundPool::randomizeOnce)
        .Field("pool", &SoundPool::pool);
}
