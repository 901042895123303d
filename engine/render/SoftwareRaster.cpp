#include "engine/render/SoftwareRaster.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/PixelMath.h"

namespace engine {

namespace {

// Every channel of a premultiplied pixel times its own factor (0..255) / 255.
struct Tint {
    uint32_t b = 255, g = 255, r = 255, a = 255;
    // A colour's straight components as factors of a premultiplied pixel.
    RONDO_PIXEL_INLINE static Tint Of(SDL_Color c) {
        return {Div255(c.b * c.a), Div255(c.g * c.a), Div255(c.r * c.a), c.a};
    }
    bool none() const { return b == 255 && g == 255 && r == 255 && a == 255; }
    RONDO_PIXEL_INLINE uint32_t Apply(uint32_t p) const {
        return (Div255((p >> 24) * a) << 24) | (Div255(((p >> 16) & 0xFF) * r) << 16) |
               (Div255(((p >> 8) & 0xFF) * g) << 8) | Div255((p & 0xFF) * b);
    }
};

// One premultiplied source pixel onto a target pixel: normal d = s + d * (255 - sa) / 255
// (alpha too), additive d = d + s (saturated, alpha kept).
template <bool Additive>
RONDO_PIXEL_INLINE uint32_t BlendPixel(uint32_t d, uint32_t s) {
    uint32_t out = 0;
    if constexpr (Additive) {
        for (int shift = 0; shift < 24; shift += 8)
            out |= std::min(((d >> shift) & 0xFF) + ((s >> shift) & 0xFF), 255u) << shift;
        return out | (d & 0xFF000000u);
    }
    const uint32_t keep = 255 - (s >> 24);
    for (int shift = 0; shift < 32; shift += 8)
        out |= std::min(((s >> shift) & 0xFF) + Div255(((d >> shift) & 0xFF) * keep), 255u)
               << shift;
    return out;
}

#if defined(__SSE2__)
// Div255 in every 16-bit lane.
RONDO_PIXEL_INLINE __m128i Div255x8(__m128i v) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_set1_epi16(1)), _mm_srli_epi16(v, 8)),
                          8);
}
inline __m128i TintLanes(const Tint& t) {
    return _mm_setr_epi16(static_cast<short>(t.b), static_cast<short>(t.g), static_cast<short>(t.r),
                          static_cast<short>(t.a), static_cast<short>(t.b), static_cast<short>(t.g),
                          static_cast<short>(t.r), static_cast<short>(t.a));
}
// Four pixels times the tint's factors.
RONDO_PIXEL_INLINE __m128i ApplyTint(__m128i s, __m128i lanes) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), lanes));
    const __m128i hi = Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), lanes));
    return _mm_packus_epi16(lo, hi);
}
// Four premultiplied pixels onto four target pixels, as BlendPixel.
template <bool Additive>
RONDO_PIXEL_INLINE __m128i Blend4(__m128i d, __m128i s) {
    if constexpr (Additive) return _mm_adds_epu8(d, _mm_and_si128(s, _mm_set1_epi32(0x00FFFFFF)));
    const __m128i zero = _mm_setzero_si128();
    __m128i keep = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(s, 24));
    keep = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
    const __m128i lo =
        Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(keep, keep)));
    const __m128i hi =
        Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(keep, keep)));
    return _mm_adds_epu8(s, _mm_packus_epi16(lo, hi));
}
#endif

// A row of premultiplied source pixels (or one pixel repeated, Stride 0), times `tint` when
// Tinted, onto `out`. Fully transparent groups are skipped and opaque ones written as they are.
template <bool Additive, bool Tinted, int Stride>
void BlendRow(uint32_t* out, const uint32_t* src, int count, const Tint& tint) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i lanes = TintLanes(tint);
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    __m128i same = _mm_set1_epi32(static_cast<int>(src[0]));
    if constexpr (Tinted && Stride == 0) same = ApplyTint(same, lanes);
    for (; i + 4 <= count; i += 4) {
        __m128i s = same;
        if constexpr (Stride != 0) {
            s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            if constexpr (Tinted) s = ApplyTint(s, lanes);
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), zero)) == 0xFFFF) continue;
        __m128i* at = reinterpret_cast<__m128i*>(out + i);
        if (!Additive &&
            _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque)) == 0xFFFF) {
            _mm_storeu_si128(at, s);
            continue;
        }
        _mm_storeu_si128(at, Blend4<Additive>(_mm_loadu_si128(at), s));
    }
#endif
    for (; i < count; ++i) {
        uint32_t s = src[i * Stride];
        if constexpr (Tinted) s = tint.Apply(s);
        if ((s >> 24) == 0 && (!Additive || s == 0)) continue;
        out[i] = BlendPixel<Additive>(out[i], s);
    }
}

// Picks the blend for the material and tint.
template <int Stride>
void BlendRowAs(bool additive, uint32_t* out, const uint32_t* src, int count, const Tint& tint) {
    const bool tinted = !tint.none();
    if (additive)
        tinted ? BlendRow<true, true, Stride>(out, src, count, tint)
               : BlendRow<true, false, Stride>(out, src, count, tint);
    else
        tinted ? BlendRow<false, true, Stride>(out, src, count, tint)
               : BlendRow<false, false, Stride>(out, src, count, tint);
}

// The mip level for a picture whose texels are `texelsPerPixel` (of the full size) apart on
// screen, and that spacing on the level.
const RasterImage& LevelFor(const RasterImage& image, double texelsPerPixel) {
    const RasterImage* level = &image;
    while (level->smaller && texelsPerPixel >= 2) {
        level = level->smaller;
        texelsPerPixel *= 0.5;
    }
    return *level;
}

RONDO_PIXEL_INLINE uint32_t Channel(float v) {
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

// A colour premultiplied once for spans of pixels.
inline uint32_t PremultipliedColour(SDL_Color c) {
    return (static_cast<uint32_t>(c.a) << 24) | (Div255(c.r * c.a) << 16) |
           (Div255(c.g * c.a) << 8) | Div255(c.b * c.a);
}

// One colour over a span: an opaque colour drawn normally is a plain fill.
RONDO_PIXEL_INLINE void FillSpan(bool additive, uint32_t* out, int count, uint32_t premultiplied) {
    if ((premultiplied >> 24) == 0) return;
    if (!additive && (premultiplied >> 24) == 255) {
#if defined(__SSE2__)
        // Spans are short (trails): whole groups of four, the last one overlapping the one before.
        if (count >= 4) {
            const __m128i v = _mm_set1_epi32(static_cast<int>(premultiplied));
            for (int i = 0; i + 4 < count; i += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + count - 4), v);
            return;
        }
#endif
        for (int i = 0; i < count; ++i) out[i] = premultiplied;
        return;
    }
    BlendRowAs<0>(additive, out, &premultiplied, count, Tint{});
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

// Colour planes stepped along a row, in float as vertex colours are interpolated.
struct ColourSteps {
    float r, g, b, a, dr, dg, db, da;
    ColourSteps(const Plane* planes, double x, double y)
        : r(static_cast<float>(planes[0].At(x, y))),
          g(static_cast<float>(planes[1].At(x, y))),
          b(static_cast<float>(planes[2].At(x, y))),
          a(static_cast<float>(planes[3].At(x, y))),
          dr(static_cast<float>(planes[0].dx)),
          dg(static_cast<float>(planes[1].dx)),
          db(static_cast<float>(planes[2].dx)),
          da(static_cast<float>(planes[3].dx)) {}
    RONDO_PIXEL_INLINE void Next() {
        r += dr;
        g += dg;
        b += db;
        a += da;
    }
    RONDO_PIXEL_INLINE Tint Current() const {
        const SDL_Color c{static_cast<Uint8>(Channel(r)), static_cast<Uint8>(Channel(g)),
                          static_cast<Uint8>(Channel(b)), static_cast<Uint8>(Channel(a))};
        return Tint::Of(c);
    }
};

}  // namespace

void SoftwareRaster::SetTarget(uint32_t* pixels, int width, int height, int pitchInPixels) {
    _pixels = pixels;
    _width = width;
    _height = height;
    _pitch = pitchInPixels;
}

uint32_t* SoftwareRaster::Row(int count) {
    if (static_cast<int>(_row.size()) < count) _row.resize(static_cast<size_t>(count));
    return _row.data();
}

void SoftwareRaster::Clear(SDL_Color color) {
    const uint32_t v = 0xFF000000u | (static_cast<uint32_t>(color.r) << 16) |
                       (static_cast<uint32_t>(color.g) << 8) | color.b;
    for (int y = 0; y < _height; ++y)
        std::fill_n(_pixels + static_cast<ptrdiff_t>(y) * _pitch, _width, v);
}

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
    const int count = x1 - x0;
    const Tint t = Tint::Of(tint);
    if (const uint32_t* scaled = _scaled.Get(image, {sx0, sy0, sw, sh}, dw, dh, flipX, flipY)) {
        for (int y = y0; y < y1; ++y)
            BlendRowAs<1>(additive, _pixels + static_cast<ptrdiff_t>(y) * _pitch + x0,
                          scaled + static_cast<ptrdiff_t>(y - dy) * dw + (x0 - dx), count, t);
        return;
    }
    // Too large to keep: sampled per pixel from the level nearest the drawn size.
    const RasterImage& level =
        LevelFor(image, std::max(static_cast<double>(sw) / dw, static_cast<double>(sh) / dh));
    uint32_t* row = Row(count);
    for (int y = y0; y < y1; ++y) {
        StretchedRow(image, level, {sx0, sy0, sw, sh}, dw, dh, flipX, flipY, x0 - dx, y - dy, count,
                     row);
        BlendRowAs<1>(additive, _pixels + static_cast<ptrdiff_t>(y) * _pitch + x0, row, count, t);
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
    auto valid = [&](int k) { return k >= 0 && k < vertexCount; };
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (!valid(a) || !valid(b) || !valid(c)) continue;
        // Two one-colour triangles that make a convex quad (strips, rectangles) are filled as
        // one: the same pixels, half the rows.
        if (!image && i + 5 < indexCount && valid(indices[i + 3]) && valid(indices[i + 4]) &&
            valid(indices[i + 5]) && FlatQuad(vertices, indices + i, additive)) {
            i += 3;
            continue;
        }
        Triangle(image, vertices[a], vertices[b], vertices[c], additive);
    }
}

namespace {

// The quad two triangles make when they share an edge: the first's own corner, a shared one,
// the second's own corner, the other shared one. False when they share no edge.
bool QuadOf(const int* t, int q[4]) {
    const int* u = t + 3;
    for (int k = 0; k < 3; ++k) {
        const int own = t[k], x = t[(k + 1) % 3], y = t[(k + 2) % 3];
        int other = -1, shared = 0;
        for (int m = 0; m < 3; ++m) {
            if (u[m] == x || u[m] == y)
                ++shared;
            else
                other = u[m];
        }
        if (shared == 2 && other >= 0 && other != own) {
            q[0] = own;
            q[1] = x;
            q[2] = other;
            q[3] = y;
            return true;
        }
    }
    return false;
}

// True when the corners run strictly one way round (a convex quad, no corner on a line).
bool StrictlyConvex(const SDL_FPoint p[4]) {
    int positive = 0, negative = 0;
    for (int k = 0; k < 4; ++k) {
        const SDL_FPoint& a = p[k];
        const SDL_FPoint& b = p[(k + 1) % 4];
        const SDL_FPoint& c = p[(k + 2) % 4];
        const double cross = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - b.y) -
                             (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - b.x);
        positive += cross > 1e-9;
        negative += cross < -1e-9;
    }
    return positive == 4 || negative == 4;
}

// The edges of one side of a convex polygon, top to bottom; a row's crossing is on the edge
// whose rows (centre at or below its top, above its bottom) hold it, as in Triangle.
struct Side {
    Edge edges[4] = {Edge({0, 0}, {0, 1}), Edge({0, 0}, {0, 1}), Edge({0, 0}, {0, 1}),
                     Edge({0, 0}, {0, 1})};
    double bottoms[4] = {};
    int count = 0, at = 0;
    void Add(const SDL_FPoint& top, const SDL_FPoint& bottom) {
        int k = count++;
        for (; k > 0 && edges[k - 1].y0 > top.y; --k) {
            edges[k] = edges[k - 1];
            bottoms[k] = bottoms[k - 1];
        }
        edges[k] = Edge(top, bottom);
        bottoms[k] = bottom.y;
    }
    double At(double y) {
        while (at + 1 < count && y >= bottoms[at]) ++at;
        return edges[at].At(y);
    }
};

}  // namespace

bool SoftwareRaster::FlatQuad(const SDL_Vertex* vertices, const int* indices, bool additive) {
    int q[4];
    if (!QuadOf(indices, q)) return false;
    const SDL_Color c = vertices[q[0]].color;
    for (int k = 1; k < 4; ++k) {
        const SDL_Color o = vertices[q[k]].color;
        if (o.r != c.r || o.g != c.g || o.b != c.b || o.a != c.a) return false;
    }
    SDL_FPoint p[4];
    for (int k = 0; k < 4; ++k) {
        p[k] = vertices[q[k]].position;
        if (!(std::abs(p[k].x) <= MAX_COORDINATE && std::abs(p[k].y) <= MAX_COORDINATE))
            return false;
    }
    if (!StrictlyConvex(p)) return false;
    // Edges going down in the loop's direction are on one side, those going up on the other.
    Side down, up;
    double top = p[0].y, bottom = p[0].y;
    for (int k = 0; k < 4; ++k) {
        const SDL_FPoint& a = p[k];
        const SDL_FPoint& b = p[(k + 1) % 4];
        top = std::min(top, static_cast<double>(a.y));
        bottom = std::max(bottom, static_cast<double>(a.y));
        if (b.y > a.y) down.Add(a, b);
        if (b.y < a.y) up.Add(b, a);
    }
    if (down.count == 0 || up.count == 0) return true;  // no height: nothing to draw
    const int rowStart = std::max(FirstCentreAtOrAfter(top), 0);
    const int rowEnd = std::min(FirstCentreAtOrAfter(bottom), _height);
    const uint32_t colour = PremultipliedColour(c);
    if ((colour >> 24) == 0) return true;
    // A convex quad keeps its sides: one of them is on the left in every row.
    Side probeDown = down, probeUp = up;
    const double middle = (top + bottom) / 2;
    Side& left = probeDown.At(middle) <= probeUp.At(middle) ? down : up;
    Side& right = &left == &down ? up : down;
    if (!additive && (colour >> 24) == 255)
        FillRows(left, right, rowStart, rowEnd,
                 [colour](uint32_t* out, int count) { FillSpan(false, out, count, colour); });
    else
        FillRows(left, right, rowStart, rowEnd, [colour, additive](uint32_t* out, int count) {
            FillSpan(additive, out, count, colour);
        });
    return true;
}

template <class Side, class Fill>
void SoftwareRaster::FillRows(Side& left, Side& right, int rowStart, int rowEnd, Fill fill) {
    // In stretches of rows over which neither side changes edge.
    for (int y = rowStart; y < rowEnd;) {
        left.At(y + 0.5);
        right.At(y + 0.5);
        int stop = rowEnd;
        if (left.at + 1 < left.count)
            stop = std::min(stop, FirstCentreAtOrAfter(left.bottoms[left.at]));
        if (right.at + 1 < right.count)
            stop = std::min(stop, FirstCentreAtOrAfter(right.bottoms[right.at]));
        stop = std::max(stop, y + 1);
        const Edge l = left.edges[left.at], r = right.edges[right.at];
        for (; y < stop; ++y) {
            const double yc = y + 0.5;
            const int x0 = std::max(FirstCentreAtOrAfter(l.At(yc)), 0);
            const int x1 = std::min(FirstCentreAtOrAfter(r.At(yc)), _width);
            if (x0 < x1) fill(_pixels + static_cast<ptrdiff_t>(y) * _pitch + x0, x1 - x0);
        }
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
    const uint32_t flatColour = PremultipliedColour(c0);
    auto plane = [&](double f0, double f1, double f2) {
        return MakePlane(p0, p1, p2, f0, f1, f2, area);
    };
    Plane colour[4], pu, pv;
    if (!sameColour) {
        colour[0] = plane(c0.r, c1.r, c2.r);
        colour[1] = plane(c0.g, c1.g, c2.g);
        colour[2] = plane(c0.b, c1.b, c2.b);
        colour[3] = plane(c0.a, c1.a, c2.a);
    }
    const RasterImage* level = image;
    if (image) {
        auto texPlane = [&](const RasterImage& at) {
            pu = plane(static_cast<double>(v[0]->tex_coord.x) * at.width,
                       static_cast<double>(v[1]->tex_coord.x) * at.width,
                       static_cast<double>(v[2]->tex_coord.x) * at.width);
            pv = plane(static_cast<double>(v[0]->tex_coord.y) * at.height,
                       static_cast<double>(v[1]->tex_coord.y) * at.height,
                       static_cast<double>(v[2]->tex_coord.y) * at.height);
        };
        texPlane(*image);
        const double across = std::hypot(pu.dx, pv.dx), down = std::hypot(pu.dy, pv.dy);
        level = &LevelFor(*image, std::max(across, down));
        if (level != image) texPlane(*level);
    }

    const Edge longEdge(p0, p2);
    const Edge upper = p1.y > p0.y ? Edge(p0, p1) : longEdge;
    const Edge lower = p2.y > p1.y ? Edge(p1, p2) : longEdge;
    // Rows above the middle vertex end on the upper short edge, the others on the lower one; the
    // short edges lie on the right when the corners run clockwise on screen.
    const int middleRow = FirstCentreAtOrAfter(p1.y);
    const bool shortOnRight = area > 0;
    const Tint tint = sameColour ? Tint::Of(c0) : Tint{};
    for (int y = rowStart; y < rowEnd; ++y) {
        const double yc = y + 0.5;
        const double xLong = longEdge.At(yc);
        const double xShort = (y < middleRow ? upper : lower).At(yc);
        const double left = shortOnRight ? xLong : xShort, right = shortOnRight ? xShort : xLong;
        const int x0 = std::max(FirstCentreAtOrAfter(left), 0);
        const int x1 = std::min(FirstCentreAtOrAfter(right), _width);
        if (x0 >= x1) continue;
        uint32_t* out = _pixels + static_cast<ptrdiff_t>(y) * _pitch + x0;
        const int count = x1 - x0;
        if (flat) {
            FillSpan(additive, out, count, flatColour);
            continue;
        }
        const double xc = x0 + 0.5;
        uint32_t* row = Row(count);
        if (level) {
            SampleRow(*level, Fixed(pu.At(xc, yc) - 0.5), Fixed(pv.At(xc, yc) - 0.5), Fixed(pu.dx),
                      Fixed(pv.dx), count, row);
            if (!sameColour) {
                ColourSteps steps(colour, xc, yc);
                for (int i = 0; i < count; ++i, steps.Next())
                    row[i] = steps.Current().Apply(row[i]);
            }
        } else {
            ColourSteps steps(colour, xc, yc);
            for (int i = 0; i < count; ++i, steps.Next()) {
                const Tint c = steps.Current();
                row[i] = (c.a << 24) | (c.r << 16) | (c.g << 8) | c.b;
            }
        }
        BlendRowAs<1>(additive, out, row, count, tint);
    }
}

}  // namespace engine
