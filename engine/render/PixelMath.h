#pragma once
// Integer pixel arithmetic shared by the software rasteriser and its images: blending
// division, four channels in one word, bilinear samples.

#include <algorithm>
#include <cstdint>

#include <SDL2/SDL_rect.h>

#include "engine/render/RasterImage.h"

// Per-pixel helpers are always inlined: a call per pixel costs more than the work.
#if defined(__GNUC__)
#define RONDO_PIXEL_INLINE [[gnu::always_inline]] inline
#else
#define RONDO_PIXEL_INLINE inline
#endif

namespace engine {

// v / 255 rounded down, exact for v up to 255 * 255; in 16-bit lanes v + 1 + (v >> 8) stays
// below 2^16.
inline uint32_t Div255(uint32_t v) {
    return (v + 1 + (v >> 8)) >> 8;
}

// Four channels at once in a 64-bit word, one 16-bit lane each (alpha, green, red, blue from
// the top), for bilinear sampling.
constexpr uint64_t LANE_LOW = 0x00FF00FF00FF00FFull;

RONDO_PIXEL_INLINE uint64_t Spread(uint32_t argb) {
    return (static_cast<uint64_t>(argb & 0xFF00FF00u) << 24) | (argb & 0x00FF00FFu);
}
RONDO_PIXEL_INLINE uint32_t Gather(uint64_t lanes) {
    return static_cast<uint32_t>(((lanes >> 24) & 0xFF00FF00u) | (lanes & 0x00FF00FFu));
}
// a + (b - a) * f / 256 in every lane, f in 0..255.
RONDO_PIXEL_INLINE uint64_t Lerp(uint64_t a, uint64_t b, uint32_t f) {
    return ((a * (256 - f) + b * f) >> 8) & LANE_LOW;
}

// The bilinear sample of `image` at (s, t), texel-centre coordinates in 16.16 fixed point
// (texel i's centre is at i), edges repeated.
RONDO_PIXEL_INLINE uint32_t Bilinear(const RasterImage& image, int64_t s, int64_t t) {
    const int64_t sx = std::clamp<int64_t>(s >> 16, -1, image.width);
    const int64_t sy = std::clamp<int64_t>(t >> 16, -1, image.height);
    const int x0 = static_cast<int>(std::clamp<int64_t>(sx, 0, image.width - 1));
    const int x1 = static_cast<int>(std::clamp<int64_t>(sx + 1, 0, image.width - 1));
    const int y0 = static_cast<int>(std::clamp<int64_t>(sy, 0, image.height - 1));
    const int y1 = static_cast<int>(std::clamp<int64_t>(sy + 1, 0, image.height - 1));
    const uint32_t fx = static_cast<uint32_t>(s >> 8) & 0xFF,
                   fy = static_cast<uint32_t>(t >> 8) & 0xFF;
    const uint32_t* r0 = image.pixels + static_cast<ptrdiff_t>(y0) * image.width;
    const uint32_t* r1 = image.pixels + static_cast<ptrdiff_t>(y1) * image.width;
    const uint64_t top = Lerp(Spread(r0[x0]), Spread(r0[x1]), fx);
    const uint64_t bottom = Lerp(Spread(r1[x0]), Spread(r1[x1]), fx);
    return Gather(Lerp(top, bottom, fy));
}

// `count` bilinear samples from (s, t) in steps of (ds, dt), 16.16 texel-centre coordinates.
inline void SampleRow(const RasterImage& image, int64_t s, int64_t t, int64_t ds, int64_t dt,
                      int count, uint32_t* out) {
    for (int i = 0; i < count; ++i, s += ds, t += dt) out[i] = Bilinear(image, s, t);
}

inline int64_t Fixed(double v) {
    return static_cast<int64_t>(std::clamp(v, -1e12, 1e12) * 65536.0);
}

// Row `y` of `source` (texels of the full-size picture) stretched over `width` x `height`
// pixels, mirrored as asked: `count` bilinear samples from pixel `x0`, read from `level` (the
// picture itself or one of its mip levels). The rasteriser's per-pixel copies and the enlarged
// copies it keeps both come from here, so they are the same pixels.
inline void StretchedRow(const RasterImage& image, const RasterImage& level, const SDL_Rect& source,
                         int width, int height, bool flipX, bool flipY, int x0, int y, int count,
                         uint32_t* out) {
    const double kx = static_cast<double>(level.width) / image.width;
    const double ky = static_cast<double>(level.height) / image.height;
    const double stepX = source.w * kx / width * (flipX ? -1 : 1);
    const double stepY = source.h * ky / height * (flipY ? -1 : 1);
    const double startX =
        (flipX ? (source.x + source.w) * kx : source.x * kx) + (x0 + 0.5) * stepX - 0.5;
    const double startY =
        (flipY ? (source.y + source.h) * ky : source.y * ky) + (y + 0.5) * stepY - 0.5;
    SampleRow(level, Fixed(startX), Fixed(startY), Fixed(stepX), 0, count, out);
}

}  // namespace engine
