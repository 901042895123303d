/*
 * Serves resampled copies of picture areas from a map keyed by image id, area, size and flips, and
 * drops the least recently used ones to hold a byte budget. A miss makes room first, then filters
 * straight into the new entry. Filtering that reduces either axis is separable: a tap table is
 * built per axis, then each target row is summed down the source columns and across the result.
 * The tap tables and the line buffer are members reused between calls, so one cache must not be
 * used by two threads at once.
 */
#include "engine/render/ScaledImageCache.h"

#include <algorithm>
#include <cmath>

#include "engine/render/PixelMath.h"

namespace engine {

size_t ScaledImageCache::KeyHash::operator()(const Key& k) const {
    uint64_t h = k.image * 0x9E3779B97F4A7C15ull;
    // Both flips share one value (0 to 3), so each combination hashes differently. Collisions cost
    // only time, since the map still compares whole keys.
    for (int v : {k.x, k.y, k.w, k.h, k.width, k.height, (k.flipX ? 1 : 0) | (k.flipY ? 2 : 0)})
        h = (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ull;
    // Multiplication carries only upwards, so the high bits are folded down to reach the low ones
    // too.
    return static_cast<size_t>(h ^ (h >> 29));
}

const uint32_t* ScaledImageCache::Get(const RasterImage& image, const SDL_Rect& source, int width,
                                      int height, bool flipX, bool flipY) {
    // The product is taken in 64 bits: 65536 x 65536 would overflow an int before the limit could
    // reject it.
    if (image.id == 0 || width <= 0 || height <= 0 ||
        static_cast<int64_t>(width) * height > MAX_PIXELS)
        return nullptr;
    // The pixels are not part of the key: a picture whose content changes under the same id would
    // still get its old copy.
    const Key key{image.id, source.x, source.y, source.w, source.h, width, height, flipX, flipY};
    ++_clock;
    auto it = _entries.find(key);
    if (it != _entries.end()) {
        it->second.lastUse = _clock;
        return it->second.pixels.data();
    }
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // Evicting before the insertion means the new entry can't be its own victim. It can free
    // pixels returned by an earlier call.
    MakeRoom(bytes);
    Entry& e = _entries[key];
    Resample(image, source, width, height, flipX, flipY, e.pixels);
    e.lastUse = _clock;
    e.bytes = bytes;
    _bytes += bytes;
    return e.pixels.data();
}

void ScaledImageCache::MakeRoom(size_t bytes) {
    // With 30 MiB held, a 32 MiB budget and 4 MiB wanted, entries go until at most 28 MiB remain.
    // A copy larger than the whole budget empties the map and is still kept.
    while (!_entries.empty() && _bytes + bytes > _budget) {
        const auto oldest = std::min_element(
            _entries.begin(), _entries.end(),
            [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        if (oldest == _entries.end()) break;
        _bytes -= oldest->second.bytes;
        _entries.erase(oldest);
    }
}

// Enlarged: bilinear, the two texels around each target pixel's centre. Reduced: every texel
// under the target pixel, weighted by how much of it the pixel covers. Texels beyond the edges
// repeat the edge texel.
void ScaledImageCache::MakeTaps(int sourceLength, int targetLength, bool flip, Taps& taps) {
    const size_t n = static_cast<size_t>(targetLength);
    taps.first.resize(n);
    taps.count.resize(n);
    taps.start.resize(n);
    taps.weights.clear();
    const double scale = static_cast<double>(sourceLength) / targetLength;
    for (int j = 0; j < targetLength; ++j) {
        // Mirroring takes the opposite pixel's taps, so texels stay in ascending order either way.
        const int at = flip ? targetLength - 1 - j : j;
        const size_t start = taps.weights.size();
        int first = 0, last = 0;
        // Reached only when the other axis is reduced, as Resample handles the rest itself.
        if (scale <= 1) {
            const double centre = (at + 0.5) * scale - 0.5;  // in texel-centre coordinates
            const int k = static_cast<int>(std::floor(centre));
            const float f = static_cast<float>(centre - k);
            first = std::clamp(k, 0, sourceLength - 1);
            last = std::clamp(k + 1, 0, sourceLength - 1);
            // At an edge both taps clamp to one texel, whose weights would sum to 1 anyway.
            if (first == last) {
                taps.weights.push_back(1.0f);
            } else {
                taps.weights.push_back(1.0f - f);
                taps.weights.push_back(f);
            }
        } else {
            // Five texels onto two pixels: scale 2.5, pixel 0 covers 0 to 2.5 and weighs texels 0,
            // 1, 2 by 0.4, 0.4, 0.2.
            const double lo = at * scale, hi = (at + 1) * scale;
            first = std::clamp(static_cast<int>(std::floor(lo)), 0, sourceLength - 1);
            last = std::clamp(static_cast<int>(std::ceil(hi)) - 1, first, sourceLength - 1);
            for (int k = first; k <= last; ++k) {
                const double cover = std::min<double>(k + 1, hi) - std::max<double>(k, lo);
                taps.weights.push_back(static_cast<float>(std::max(cover, 0.0) / scale));
            }
        }
        taps.first[static_cast<size_t>(j)] = first;
        taps.count[static_cast<size_t>(j)] = last - first + 1;
        taps.start[static_cast<size_t>(j)] = start;
    }
}

void ScaledImageCache::Resample(const RasterImage& image, const SDL_Rect& source, int width,
                                int height, bool flipX, bool flipY, std::vector<uint32_t>& out) {
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Equal sizes also come here; a picture enlarged on one axis and reduced on the other goes on
    // to the taps.
    if (source.w <= width && source.h <= height) {
        // Enlarged: the very samples the rasteriser takes when it copies per pixel.
        for (int y = 0; y < height; ++y)
            StretchedRow(image, image, source, width, height, flipX, flipY, 0, y, width,
                         out.data() + static_cast<ptrdiff_t>(y) * width);
        return;
    }
    MakeTaps(source.w, width, flipX, _columns);
    MakeTaps(source.h, height, flipY, _rows);
    _line.resize(static_cast<size_t>(source.w) * 4);
    for (int y = 0; y < height; ++y) {
        // Down the column first: one filtered source row, four channels a texel.
        std::fill(_line.begin(), _line.end(), 0.0f);
        const size_t ry = static_cast<size_t>(y);
        for (int t = 0; t < _rows.count[ry]; ++t) {
            const float w = _rows.weights[_rows.start[ry] + static_cast<size_t>(t)];
            // Rows are image.width apart, not source.w, and nothing is clipped here, so the area
            // must lie inside the image.
            const uint32_t* row =
                image.pixels +
                static_cast<ptrdiff_t>(source.y + _rows.first[ry] + t) * image.width + source.x;
            for (int x = 0; x < source.w; ++x)
                for (int c = 0; c < 4; ++c)
                    _line[static_cast<size_t>(x * 4 + c)] +=
                        w * static_cast<float>((row[x] >> (8 * c)) & 0xFF);
        }
        // Then across it.
        uint32_t* dst = out.data() + static_cast<ptrdiff_t>(y) * width;
        // Sums stay in float through both passes and are rounded once, here.
        for (int x = 0; x < width; ++x) {
            const size_t cx = static_cast<size_t>(x);
            float acc[4] = {0, 0, 0, 0};
            for (int t = 0; t < _columns.count[cx]; ++t) {
                const float w = _columns.weights[_columns.start[cx] + static_cast<size_t>(t)];
                const float* texel = &_line[static_cast<size_t>((_columns.first[cx] + t) * 4)];
                for (int c = 0; c < 4; ++c) acc[c] += w * texel[c];
            }
            // Premultiplied stays premultiplied: no channel above alpha.
            const uint32_t a = static_cast<uint32_t>(std::clamp(acc[3] + 0.5f, 0.0f, 255.0f));
            uint32_t v = a << 24;
            for (int c = 0; c < 3; ++c)
                v |= std::min(static_cast<uint32_t>(std::clamp(acc[c] + 0.5f, 0.0f, 255.0f)), a)
                     << (8 * c);
            dst[x] = v;
        }
    }
}

}  // namespace engine
