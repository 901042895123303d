#include "engine/core/Random.h"

namespace engine {

namespace {
uint32_t g_rng[4] = {123456789u, 362436069u, 521288629u, 88675123u};
}  // namespace

void Random::InitState(uint32_t seed) {
    // xorshift128 seeded by a linear congruential fill, so that every seed, 0 too, gives a
    // non-zero state and the same seed always gives the same sequence.
    g_rng[0] = seed;
    g_rng[1] = g_rng[0] * 1812433253u + 1;
    g_rng[2] = g_rng[1] * 1812433253u + 1;
    g_rng[3] = g_rng[2] * 1812433253u + 1;
}

uint32_t Random::NextUInt() {
    uint32_t t = g_rng[0] ^ (g_rng[0] << 11);
    g_rng[0] = g_rng[1];
    g_rng[1] = g_rng[2];
    g_rng[2] = g_rng[3];
    g_rng[3] = g_rng[3] ^ (g_rng[3] >> 19) ^ t ^ (t >> 8);
    return g_rng[3];
}

float Random::value() {
    return static_cast<float>(NextUInt() & 0x7FFFFF) / 8388607.0f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint32_t span = static_cast<uint32_t>(max - min);
    return min + static_cast<int>(NextUInt() % span);
}

}  // namespace engine
