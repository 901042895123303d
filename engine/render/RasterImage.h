#pragma once
// Pixels the software rasteriser samples: ARGB8888 with premultiplied alpha, rows top to
// bottom (MipChain makes them from a texture).

#include <cstdint>

namespace engine {

struct RasterImage {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    uint64_t id = 0;                       // new whenever the pixels change; 0: never cached
    const RasterImage* smaller = nullptr;  // the same picture at half the size, or null
};

}  // namespace engine
