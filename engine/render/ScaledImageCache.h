#pragma once
// Copies of pictures resampled to the size they are drawn at, kept while they are in use, so
// that an upright sprite or particle drawn many times a frame at one size is filtered once and
// then only blended. Enlarged pictures are filtered bilinearly (texel centres on the sample
// grid); a reduced picture's pixel is the average of the texels it covers, each by how much. The
// result depends only on the picture, the area and the size, so it is the same every run and
// whether or not it came from the cache.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL_rect.h>

#include "engine/render/RasterImage.h"

namespace engine {

class ScaledImageCache {
public:
    // Copies larger than this many pixels (a quarter of the default budget: a picture a little
    // larger than a 1280x720 window is high) are not made: the caller samples per pixel, so
    // two full-screen pictures never push each other out. A level's backdrop rings are drawn
    // about 1100 px square at 1280x720; sampled per pixel they cost most of a frame.
    static constexpr int64_t MAX_PIXELS = 1 << 21;

    explicit ScaledImageCache(size_t budgetBytes = 32u << 20) : _budget(budgetBytes) {}

    // `source` (inside `image`) resampled to `width` x `height` premultiplied pixels, rows top
    // to bottom, mirrored as asked; null when the copy would be larger than MAX_PIXELS or the
    // image has no id. Valid until the next call.
    const uint32_t* Get(const RasterImage& image, const SDL_Rect& source, int width, int height,
                        bool flipX, bool flipY);
    size_t bytes() const { return _bytes; }

private:
    struct Key {
        uint64_t image;
        int x, y, w, h, width, height;
        bool flipX, flipY;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        std::vector<uint32_t> pixels;
        uint64_t lastUse = 0;
        size_t bytes = 0;
    };
    // One axis: for each target pixel the first source texel, how many, and their weights.
    struct Taps {
        std::vector<int> first, count;
        std::vector<float> weights;  // `count` of them per target pixel, in order
        std::vector<size_t> start;
    };

    static void MakeTaps(int sourceLength, int targetLength, bool flip, Taps& taps);
    void Resample(const RasterImage& image, const SDL_Rect& source, int width, int height,
                  bool flipX, bool flipY, std::vector<uint32_t>& out);
    void MakeRoom(size_t bytes);

    std::unordered_map<Key, Entry, KeyHash> _entries;
    size_t _budget, _bytes = 0;
    uint64_t _clock = 0;
    Taps _columns, _rows;
    std::vector<float> _line;  // one source-width row of the vertical pass
};

}  // namespace engine
