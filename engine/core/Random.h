#pragma once

#include <cstdint>

namespace engine {

// Seedable random numbers (xorshift128), shared by the whole game. Each engine has its own
// state, seeded from its options (--seed) when it starts, so a run draws the same numbers
// whatever ran before it in the process; with no engine running a process-wide state is used.
class Random {
public:
    static void InitState(uint32_t seed);
    // [0, 1] inclusive.
    static float value();
    // min <= r <= max.
    static float Range(float min, float max);
    // min <= r < max; min when max <= min.
    static int Range(int min, int max);
    static uint32_t NextUInt();
};

}  // namespace engine
