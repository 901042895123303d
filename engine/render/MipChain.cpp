/*
 * Builds the levels in one pass: the source is converted to ARGB8888, premultiplied, and then each
 * level is halved from the one before it. The pixel buffers and the image descriptors are parallel
 * vectors, and the descriptors point into both.
 */
#include "engine/render/MipChain.h"

#include <algorithm>
#include <atomic>

#include <SDL2/SDL_surface.h>

#include "engine/render/PixelMath.h"

namespace engine {

namespace {

// Atomic, so that chains assigned on different threads still get different ids.
std::atomic<uint64_t> g_nextImageId{1};

// Done before any averaging, so the colour of fully transparent texels cannot bleed into smaller
// levels. Half-transparent red 0x80FF0000 becomes 0x80800000.
uint32_t Premultiply(uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    const uint32_t r = Div255(((argb >> 16) & 0xFF) * a), g = Div255(((argb >> 8) & 0xFF) * a),
                   b = Div255((argb & 0xFF) * a);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The 2 x 2 average of `above` (an odd last row or column is repeated), rounded to nearest.
void HalfSize(const std::vector<uint32_t>& above, int width, int height, std::vector<uint32_t>& out,
              int outWidth, int outHeight) {
    out.resize(static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight));
    for (int y = 0; y < outHeight; ++y) {
        const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < outWidth; ++x) {
            // For a width of 3, output column 1 reads columns 2 and 2, as column 3 does not exist.
            const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            const uint32_t p[4] = {above[static_cast<size_t>(y0 * width + x0)],
                                   above[static_cast<size_t>(y0 * width + x1)],
                                   above[static_cast<size_t>(y1 * width + x0)],
                                   above[static_cast<size_t>(y1 * width + x1)]};
            uint32_t v = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                // Starting at 2 makes the shift round: 0, 0, 1, 1 sums to 4 and gives 1. The
                // largest sum, 1022, gives 255, so no channel spills into the next.
                uint32_t sum = 2;
                for (uint32_t q : p) sum += (q >> shift) & 0xFF;
                v |= (sum >> 2) << shift;
            }
            out[static_cast<size_t>(y * outWidth + x)] = v;
        }
    }
}

}  // namespace

void MipChain::Assign(const void* pixels, int width, int height, SDL_PixelFormatEnum format,
                      int pitch) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    int levels = 1;
    // Halves are rounded up: 5 x 2 goes to 3 x 1, 2 x 1 and 1 x 1, four levels in all.
    for (int w = width, h = height; w > 1 || h > 1; w = (w + 1) / 2, h = (h + 1) / 2) ++levels;
    // Both vectors get their final size before the loop below, because the descriptors keep
    // pointers to their elements; growing either one later could leave those pointers dangling.
    _levels.resize(static_cast<size_t>(levels));
    _images.assign(static_cast<size_t>(levels), {});
    std::vector<uint32_t>& top = _levels[0];
    top.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    SDL_ConvertPixels(width, height, format, pixels, pitch, SDL_PIXELFORMAT_ARGB8888, top.data(),
                      width * 4);
    for (uint32_t& p : top) p = Premultiply(p);
    // One id is shared by all levels of this picture.
    const uint64_t id = g_nextImageId.fetch_add(1);
    int w = width, h = height;
    for (size_t i = 0; i < _levels.size(); ++i) {
        if (i > 0) {
            const int nw = (w + 1) / 2, nh = (h + 1) / 2;
            HalfSize(_levels[i - 1], w, h, _levels[i], nw, nh);
            w = nw;
            h = nh;
        }
        _images[i] = {_levels[i].data(), w, h, id, nullptr};
        // Links the level above to this one; the last level keeps nullptr, which ends the chain.
        if (i > 0) _images[i - 1].smaller = &_images[i];
    }
}

}  // namespace engine
