#pragma once
// Draws straight into a 32-bit ARGB8888 pixel buffer: scaled and tinted rectangle copies and
// triangles with vertex colours and an optional texture, blended normally or additively. The
// off-screen target (headless runs, screenshots) draws with it: no allocation, no call per
// pixel, and the same picture every time.
//
// Rules:
// - a rectangle copy covers the pixels of the target rectangle with its position and size cut
//   to whole pixels; the source is resampled to that size (bilinear when enlarged, averaged
//   over what each pixel covers when reduced) and kept for the next copy at the same size;
// - a triangle covers the pixels whose centres lie inside it; a centre on an edge shared by two
//   triangles belongs to exactly one of them, so strips blend without seams; textures are
//   sampled bilinearly at each pixel's centre from the mip level nearest the drawn size;
// - normal blending: dst = src * a + dst * (1 - a); additive: dst = dst + src * a (saturated),
//   four pixels at a time where the processor has vector instructions, with the same result.

#include <cstdint>
#include <vector>

#include <SDL2/SDL_rect.h>
#include <SDL2/SDL_render.h>

#include "engine/render/RasterImage.h"
#include "engine/render/ScaledImageCache.h"

namespace engine {

class SoftwareRaster {
public:
    using Image = RasterImage;

    void SetTarget(uint32_t* pixels, int width, int height, int pitchInPixels);
    int width() const { return _width; }
    int height() const { return _height; }

    // Every pixel to one opaque colour.
    void Clear(SDL_Color color);
    // `source` of `image` (texels) stretched over `target` (pixels), times `tint`.
    void CopyRect(const Image& image, const SDL_Rect& source, const SDL_FRect& target,
                  SDL_Color tint, bool additive, bool flipX, bool flipY);
    // Triangles from `indices` (or consecutive vertices when null); `image` may be null for
    // plain vertex colours.
    void Triangles(const Image* image, const SDL_Vertex* vertices, int vertexCount,
                   const int* indices, int indexCount, bool additive);

private:
    void Triangle(const Image* image, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                  bool additive);

    // Sampled and coloured source pixels of one row before they are blended; grows once.
    uint32_t* Row(int count);
    // Fills the convex quad of two one-colour triangles (six indices) sharing an edge; false
    // when they are not such a pair, and nothing is drawn.
    bool FlatQuad(const SDL_Vertex* vertices, const int* indices, bool additive);
    // Rows of a convex shape between its `left` and `right` sides, each row's span to `fill`.
    template <class Side, class Fill>
    void FillRows(Side& left, Side& right, int rowStart, int rowEnd, Fill fill);

    ScaledImageCache _scaled;
    std::vector<uint32_t> _row;
    uint32_t* _pixels = nullptr;
    int _width = 0, _height = 0, _pitch = 0;
};

}  // namespace engine
