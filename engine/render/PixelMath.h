#pragma once
// Integer pixel arithmetic shared by the software rasteriser and its images.

#include <cstdint>

namespace engine {

// v / 255 rounded down, exact for v up to 255 * 255; in 16-bit lanes v + 1 + (v >> 8) stays
// below 2^16.
inline uint32_t Div255(uint32_t v) {
    return (v + 1 + (v >> 8)) >> 8;
}

}  // namespace engine
