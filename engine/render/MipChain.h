#pragma once
// A texture's pixels as the software rasteriser samples them: premultiplied ARGB8888 and a
// chain of prefiltered half-size copies (each texel the average of four above it, down to
// 1 x 1), so that a picture drawn much smaller than it is reads a level near its drawn size.

#include <cstdint>
#include <vector>

#include <SDL2/SDL_pixels.h>

#include "engine/render/RasterImage.h"

namespace engine {

class MipChain {
public:
    // Converts `pixels` (`format`, `pitch` bytes a row) and builds the smaller levels. Every
    // call gives the chain a new image id, so copies scaled from the old pixels are not reused.
    void Assign(const void* pixels, int width, int height, SDL_PixelFormatEnum format, int pitch);
    // The full-size level, linked to the smaller ones.
    const RasterImage& image() const { return _images.front(); }

private:
    std::vector<std::vector<uint32_t>> _levels;
    std::vector<RasterImage> _images;
};

}  // namespace engine
