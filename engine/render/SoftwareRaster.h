#pragma once
// Draws straight into a 32-bit ARGB8888 pixel buffer: scaled and tinted rectangle copies and
// triangles with vertex colours and an optional texture, blended normally or additively. The
// off-screen target (headless runs, screenshots) draws with it: no allocation, no call per
// pixel, and the same picture every time.
//
// Rules, which follow SDL's software renderer so that screenshots keep their look:
// - a rectangle copy covers the pixels of the target rectangle with its position and size cut
//   to whole pixels; each takes the source texel under its centre (nearest, 16.16 steps);
// - a triangle covers the pixels whose centres lie inside it; a centre on an edge shared by two
//   triangles belongs to exactly one of them, so strips blend without seams;
// - normal blending: dst = src * a + dst * (1 - a); additive: dst = dst + src * a (saturated).

#include <cstdint>
#include <vector>

#include <SDL2/SDL_rect.h>
#include <SDL2/SDL_render.h>

namespace engine {

class SoftwareRaster {
public:
    // A texture's pixels, ARGB8888 with straight alpha, rows top to bottom.
    struct Image {
        const uint32_t* pixels = nullptr;
        int width = 0, height = 0;
    };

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

    std::vector<int> _columns;  // source column per target pixel of a copy; grows once
    uint32_t* _pixels = nullptr;
    int _width = 0, _height = 0, _pitch = 0;
};

}  // namespace engine
