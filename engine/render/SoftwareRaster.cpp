#include "engine/render/SoftwareRaster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// Pixels are blended four channels at once in 64-bit words, one 16-bit lane per channel
// (alpha, green, red, blue from the top). A lane holds at most 255 * 255, and
// (v + 1 + (v >> 8)) >> 8 is exactly v / 255 for such v, so the results are those of the
// per-channel formulas below, bit for bit.
constexpr uint64_t LANE_LOW = 0x00FF00FF00FF00FFull;
constexpr uint64_t LANE_ONE = 0x0001000100010001ull;

inline uint64_t Spread(uint32_t argb) {
    return (static_cast<uint64_t>(argb & 0xFF00FF00u) << 24) | (argb & 0x00FF00FFu);
}
inline uint32_t Gather(uint64_t lanes) {
    return static_cast<uint32_t>(((lanes >> 24) & 0xFF00FF00u) | (lanes & 0x00FF00FFu));
}
// Every lane times `k` (at most 255), divided by 255.
inline uint64_t Scale(uint64_t lanes, uint32_t k) {
    const uint64_t m = lanes * k;
    return ((m + LANE_ONE + ((m >> 8) & LANE_LOW)) >> 8) & LANE_LOW;
}

// One source pixel (colour already modulated, straight alpha) onto one target pixel:
// normal  dst = src * a + dst * (1 - a), alpha a + da * (1 - a);
// additive dst = dst + src * a, saturated, alpha kept.
inline void Blend(uint32_t& dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool additive) {
    if (a == 0) return;
    if (!additive && a == 255) {
        dst = 0xFF000000u | (r << 16) | (g << 8) | b;
        return;
    }
    // The source with 255 in its alpha lane (normal) so that scaling by a leaves a there.
    const uint64_t src = Spread((additive ? 0u : 0xFF000000u) | (r << 16) | (g << 8) | b);
    const uint64_t premultiplied = a == 255 ? src : Scale(src, a);
    const uint64_t d = Spread(dst);
    if (additive) {
        const uint64_t sum = d + premultiplied;  // lanes at most 510
        const uint64_t over = ((sum >> 8) & LANE_ONE) * 0xFF;
        dst = Gather((sum | over) & LANE_LOW);
        return;
    }
    dst = Gather(premultiplied + Scale(d, 255 - a));
}

inline uint32_t Channel(float v) {
    return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

// Vertices farther out than this are not drawn, which keeps every pixel index in range.
constexpr float MAX_COORDINATE = 1e7f;

// The first pixel whose centre lies at or right of `x`: ceil(x - 0.5), |x| below 2^31.
inline int FirstCentreAtOrAfter(double x) {
    const double t = x - 0.5;
    const int i = static_cast<int>(t);  // towards zero: the ceiling below zero
    return i + (i < t);
}

// An edge from `a` to `b` (a above b) and where it crosses a row. Two triangles that share the
// edge sort its ends the same way and so compute the very same crossings.
struct Edge {
    double x0, y0, slope;
    Edge(const SDL_FPoint& a, const SDL_FPoint& b)
        : x0(a.x),
          y0(a.y),
          slope((static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y)) {}
    double At(double y) const { return x0 + (y - y0) * slope; }
};

// One colour over spans of pixels: premultiplied once, then per pixel only the blend. An
// opaque colour drawn normally is a plain fill.
struct FlatColour {
    uint32_t r, g, b, a, keep, opaque;
    explicit FlatColour(SDL_Color c)
        : r(c.r * c.a / 255u),
          g(c.g * c.a / 255u),
          b(c.b * c.a / 255u),
          a(c.a),
          keep(255u - c.a),
          opaque(0xFF000000u | (static_cast<uint32_t>(c.r) << 16) |
                 (static_cast<uint32_t>(c.g) << 8) | c.b) {}
};

template <bool Additive>
void FillSpan(uint32_t* out, int count, const FlatColour& c) {
    if (c.a == 0) return;
    if (!Additive && c.a == 255) {
        // Spans are short (trails): four at a time, then the rest, with few unpredictable exits.
        int i = 0;
        for (; i + 4 <= count; i += 4) {
            out[i] = c.opaque;
            out[i + 1] = c.opaque;
            out[i + 2] = c.opaque;
            out[i + 3] = c.opaque;
        }
        for (; i < count; ++i) out[i] = c.opaque;
        return;
    }
    const uint64_t premultiplied =
        Spread((Additive ? 0u : (c.a << 24)) | (c.r << 16) | (c.g << 8) | c.b);
    for (int i = 0; i < count; ++i) {
        const uint64_t d = Spread(out[i]);
        if constexpr (Additive) {
            const uint64_t sum = d + premultiplied;
            out[i] = Gather((sum | (((sum >> 8) & LANE_ONE) * 0xFF)) & LANE_LOW);
        } else {
            out[i] = Gather(premultiplied + Scale(d, c.keep));
        }
    }
}

// A linear function of the pixel position over a triangle: value = at0 + dx * x + dy * y.
struct Plane {
    double at0 = 0, dx = 0, dy = 0;
    double At(double x, double y) const { return at0 + dx * x + dy * y; }
};

Plane MakePlane(const SDL_FPoint& p0, const SDL_FPoint& p1, const SDL_FPoint& p2, double f0,
                double f1, double f2, double area) {
    Plane p;
    const double x10 = p1.x - p0.x, y10 = p1.y - p0.y, x20 = p2.x - p0.x, y20 = p2.y - p0.y;
    p.dx = ((f1 - f0) * y20 - (f2 - f0) * y10) / area;
    p.dy = ((f2 - f0) * x10 - (f1 - f0) * x20) / area;
    p.at0 = f0 - p.dx * p0.x - p.dy * p0.y;
    return p;
}

}  // namespace

void SoftwareRaster::SetTarget(uint32_t* pixels, int width, int height, int pitchInPixels) {
    _pixels = pixels;
    _width = width;
    _height = height;
    _pitch = pitchInPixels;
}

void SoftwareRaster::Clear(SDL_Color color) {
    const uint32_t v = 0xFF000000u | (static_cast<uint32_t>(color.r) << 16) |
                       (static_cast<uint32_t>(color.g) << 8) | color.b;
    for (int y = 0; y < _height; ++y)
        std::fill_n(_pixels + static_cast<ptrdiff_t>(y) * _pitch, _width, v);
}

namespace {

// One row of a rectangle copy: `columns` holds the source column of every target pixel.
template <bool Additive, bool Tinted>
void CopyRow(uint32_t* out, const uint32_t* row, const int* columns, int count, SDL_Color tint) {
    const uint32_t mr = tint.r, mg = tint.g, mb = tint.b, ma = tint.a;
    for (int i = 0; i < count; ++i) {
        const uint32_t p = row[columns[i]];
        uint32_t a = p >> 24;
        if (a == 0) continue;
        uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if constexpr (Tinted) {
            r = r * mr / 255;
            g = g * mg / 255;
            b = b * mb / 255;
            a = a * ma / 255;
        }
        if (!Additive && a == 255) {
            out[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
            continue;
        }
        Blend(out[i], r, g, b, a, Additive);
    }
}

}  // namespace

void SoftwareRaster::CopyRect(const Image& image, const SDL_Rect& source, const SDL_FRect& target,
                              SDL_Color tint, bool additive, bool flipX, bool flipY) {
    if (!image.pixels || tint.a == 0) return;
    // The source is cut to the texture; the target keeps its place and size.
    const int sx0 = std::max(source.x, 0), sy0 = std::max(source.y, 0);
    const int sw = std::min(source.x + source.w, image.width) - sx0;
    const int sh = std::min(source.y + source.h, image.height) - sy0;
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.w) ||
        !std::isfinite(target.h) || std::abs(target.x) > 1e8f || std::abs(target.y) > 1e8f ||
        target.w > 1e8f || target.h > 1e8f)
        return;
    const int dx = static_cast<int>(target.x), dy = static_cast<int>(target.y);
    const int dw = static_cast<int>(target.w), dh = static_cast<int>(target.h);
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    const int x0 = std::max(dx, 0), x1 = std::min(dx + dw, _width);
    const int y0 = std::max(dy, 0), y1 = std::min(dy + dh, _height);
    if (x0 >= x1 || y0 >= y1) return;
    // Texel steps in 16.16, starting half a step in: the texel under each pixel's centre.
    const uint64_t incX = (static_cast<uint64_t>(sw) << 16) / static_cast<uint64_t>(dw);
    const uint64_t incY = (static_cast<uint64_t>(sh) << 16) / static_cast<uint64_t>(dh);
    const int count = x1 - x0;
    if (static_cast<int>(_columns.size()) < count) _columns.resize(static_cast<size_t>(count));
    uint64_t posX = incX / 2 + static_cast<uint64_t>(x0 - dx) * incX;
    for (int i = 0; i < count; ++i, posX += incX) {
        const int tx = std::min(static_cast<int>(posX >> 16), sw - 1);
        _columns[static_cast<size_t>(i)] = flipX ? sw - 1 - tx : tx;
    }
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
    uint64_t posY = incY / 2 + static_cast<uint64_t>(y0 - dy) * incY;
    for (int y = y0; y < y1; ++y, posY += incY) {
        int ty = std::min(static_cast<int>(posY >> 16), sh - 1);
        if (flipY) ty = sh - 1 - ty;
        const uint32_t* row = image.pixels + static_cast<ptrdiff_t>(sy0 + ty) * image.width + sx0;
        uint32_t* out = _pixels + static_cast<ptrdiff_t>(y) * _pitch + x0;
        if (additive)
            tinted ? CopyRow<true, true>(out, row, _columns.data(), count, tint)
                   : CopyRow<true, false>(out, row, _columns.data(), count, tint);
        else
            tinted ? CopyRow<false, true>(out, row, _columns.data(), count, tint)
                   : CopyRow<false, false>(out, row, _columns.data(), count, tint);
    }
}

void SoftwareRaster::Triangles(const Image* image, const SDL_Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount, bool additive) {
    if (image && !image->pixels) return;
    if (!indices) {
        for (int i = 0; i + 2 < vertexCount; i += 3)
            Triangle(image, vertices[i], vertices[i + 1], vertices[i + 2], additive);
        return;
    }
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        Triangle(image, vertices[a], vertices[b], vertices[c], additive);
    }
}

void SoftwareRaster::Triangle(const Image* image, const SDL_Vertex& va, const SDL_Vertex& vb,
                              const SDL_Vertex& vc, bool additive) {
    const SDL_Vertex* v[3] = {&va, &vb, &vc};
    // Top to bottom; ties keep their order, so both triangles of an edge sort it alike.
    if (v[1]->position.y < v[0]->position.y) std::swap(v[0], v[1]);
    if (v[2]->position.y < v[1]->position.y) std::swap(v[1], v[2]);
    if (v[1]->position.y < v[0]->position.y) std::swap(v[0], v[1]);
    const SDL_FPoint p0 = v[0]->position, p1 = v[1]->position, p2 = v[2]->position;
    for (const SDL_FPoint& p : {p0, p1, p2})
        if (!(std::abs(p.x) <= MAX_COORDINATE && std::abs(p.y) <= MAX_COORDINATE)) return;
    const double area = (static_cast<double>(p1.x) - p0.x) * (static_cast<double>(p2.y) - p0.y) -
                        (static_cast<double>(p2.x) - p0.x) * (static_cast<double>(p1.y) - p0.y);
    if (std::abs(area) < 1e-9) return;
    const int rowStart = std::max(FirstCentreAtOrAfter(p0.y), 0);
    const int rowEnd = std::min(FirstCentreAtOrAfter(p2.y), _height);
    if (rowStart >= rowEnd) return;

    const SDL_Color c0 = v[0]->color, c1 = v[1]->color, c2 = v[2]->color;
    const bool sameColour = c0.r == c1.r && c0.r == c2.r && c0.g == c1.g && c0.g == c2.g &&
                            c0.b == c1.b && c0.b == c2.b && c0.a == c1.a && c0.a == c2.a;
    const bool flat = !image && sameColour;
    const FlatColour flatColour(c0);
    Plane pr, pg, pb, pa, pu, pv;
    if (!flat) {
        auto plane = [&](double f0, double f1, double f2) {
            return MakePlane(p0, p1, p2, f0, f1, f2, area);
        };
        pr = plane(c0.r, c1.r, c2.r);
        pg = plane(c0.g, c1.g, c2.g);
        pb = plane(c0.b, c1.b, c2.b);
        pa = plane(c0.a, c1.a, c2.a);
        if (image) {
            pu = plane(static_cast<double>(v[0]->tex_coord.x) * image->width,
                       static_cast<double>(v[1]->tex_coord.x) * image->width,
                       static_cast<double>(v[2]->tex_coord.x) * image->width);
            pv = plane(static_cast<double>(v[0]->tex_coord.y) * image->height,
                       static_cast<double>(v[1]->tex_coord.y) * image->height,
                       static_cast<double>(v[2]->tex_coord.y) * image->height);
        }
    }

    const Edge longEdge(p0, p2);
    const Edge upper = p1.y > p0.y ? Edge(p0, p1) : longEdge;
    const Edge lower = p2.y > p1.y ? Edge(p1, p2) : longEdge;
    // Rows above the middle vertex end on the upper short edge, the others on the lower one; the
    // short edges lie on the right when the corners run clockwise on screen.
    const int middleRow = FirstCentreAtOrAfter(p1.y);
    const bool shortOnRight = area > 0;
    for (int y = rowStart; y < rowEnd; ++y) {
        const double yc = y + 0.5;
        const double xLong = longEdge.At(yc);
        const double xShort = (y < middleRow ? upper : lower).At(yc);
        const double left = shortOnRight ? xLong : xShort, right = shortOnRight ? xShort : xLong;
        const int x0 = std::max(FirstCentreAtOrAfter(left), 0);
        const int x1 = std::min(FirstCentreAtOrAfter(right), _width);
        if (x0 >= x1) continue;
        uint32_t* out = _pixels + static_cast<ptrdiff_t>(y) * _pitch;
        if (flat) {
            if (additive)
                FillSpan<true>(out + x0, x1 - x0, flatColour);
            else
                FillSpan<false>(out + x0, x1 - x0, flatColour);
            continue;
        }
        const double xc = x0 + 0.5;
        float r = static_cast<float>(pr.At(xc, yc)), g = static_cast<float>(pg.At(xc, yc)),
              b = static_cast<float>(pb.At(xc, yc)), a = static_cast<float>(pa.At(xc, yc));
        const float dr = static_cast<float>(pr.dx), dg = static_cast<float>(pg.dx),
                    db = static_cast<float>(pb.dx), da = static_cast<float>(pa.dx);
        if (!image) {
            for (int x = x0; x < x1; ++x, r += dr, g += dg, b += db, a += da)
                Blend(out[x], Channel(r), Channel(g), Channel(b), Channel(a), additive);
            continue;
        }
        float u = static_cast<float>(pu.At(xc, yc)), w = static_cast<float>(pv.At(xc, yc));
        const float du = static_cast<float>(pu.dx), dw = static_cast<float>(pv.dx);
        const int maxU = image->width - 1, maxV = image->height - 1;
        if (sameColour) {  // one tint for the whole triangle (text, sprites): no colour steps
            const uint32_t mr = c0.r, mg = c0.g, mb = c0.b, ma = c0.a;
            for (int x = x0; x < x1; ++x, u += du, w += dw) {
                const int tx = std::clamp(static_cast<int>(std::floor(u)), 0, maxU);
                const int ty = std::clamp(static_cast<int>(std::floor(w)), 0, maxV);
                const uint32_t p = image->pixels[static_cast<ptrdiff_t>(ty) * image->width + tx];
                const uint32_t ta = p >> 24;
                if (ta == 0) continue;
                Blend(out[x], ((p >> 16) & 0xFF) * mr / 255, ((p >> 8) & 0xFF) * mg / 255,
                      (p & 0xFF) * mb / 255, ta * ma / 255, additive);
            }
            continue;
        }
        for (int x = x0; x < x1; ++x, r += dr, g += dg, b += db, a += da, u += du, w += dw) {
            const int tx = std::clamp(static_cast<int>(std::floor(u)), 0, maxU);
            const int ty = std::clamp(static_cast<int>(std::floor(w)), 0, maxV);
            const uint32_t p = image->pixels[static_cast<ptrdiff_t>(ty) * image->width + tx];
            const uint32_t ta = p >> 24;
            if (ta == 0) continue;
            Blend(out[x], ((p >> 16) & 0xFF) * Channel(r) / 255,
                  ((p >> 8) & 0xFF) * Channel(g) / 255, (p & 0xFF) * Channel(b) / 255,
                  ta * Channel(a) / 255, additive);
        }
    }
}

}  // namespace engine
