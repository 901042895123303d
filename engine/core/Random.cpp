#include "engine/core/Random.h"

#include "engine/core/EngineInternal.h"

namespace engine {

namespace {
// Outside a running engine (tools, tests of plain code) draws come from here; a running engine
// has its own state, seeded when it starts.
uint32_t g_detached[4] = {123456789u, 362436069u, 521288629u, 88675123u};

uint32_t* RandomState() {
    return Engine::HasCurrent() ? EngineCore::Current().rng : g_detached;
}
}  // namespace

void Random::InitState(uint32_t seed) {
    // xorshift128 seeded by a linear congruential fill, so that every seed, 0 too, gives a
    // non-zero state and the same seed always gives the same sequence.
    uint32_t* s = RandomState();
    s[0] = seed;
    s[1] = s[0] * 1812433253u + 1;
    s[2] = s[1] * 1812433253u + 1;
    s[3] = s[2] * 1812433253u + 1;
}

uint32_t Random::NextUInt() {
    uint32_t* s = RandomState();
    uint32_t t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    return s[3];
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
