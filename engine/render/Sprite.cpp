#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <stb_image.h>

#include "engine/core/Content.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

enum class Shape { Circle, Ring, Square, RoundedSquare, Triangle, Diamond, Arrow, SoftGlow };

bool ParseShape(const std::string& name, Shape& out) {
    static const std::pair<const char*, Shape> names[] = {
        {"circle", Shape::Circle},     {"ring", Shape::Ring},
        {"square", Shape::Square},     {"roundedSquare", Shape::RoundedSquare},
        {"triangle", Shape::Triangle}, {"diamond", Shape::Diamond},
        {"arrow", Shape::Arrow},       {"softGlow", Shape::SoftGlow}};
    for (const auto& [n, shape] : names) {
        if (name == n) {
            out = shape;
            return true;
        }
    }
    return false;
}

// Signed distance to a box with rounded corners: the box is shrunk by the radius, measured, then
// grown back by subtracting it. With half 31 and radius 7.75, the side point (31, 0) gives 0,
// while the corner (31, 31) gives about 3.2 and so falls outside the rounding.
float BoxDistance(Vector2 p, Vector2 half, float radius) {
    Vector2 q{std::abs(p.x) - half.x + radius, std::abs(p.y) - half.y + radius};
    Vector2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.Magnitude() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A convex polygon's edges, each a corner and its outward unit normal, worked out once a picture.
struct Polygon {
    static constexpr int MAX_CORNERS = 4;
    std::array<Vector2, MAX_CORNERS> corner{}, outward{};
    int count = 0;

    // `v`: the corners counter-clockwise.
    Polygon(std::initializer_list<Vector2> v) {
        for (Vector2 c : v) corner[static_cast<size_t>(count++)] = c;
        for (int i = 0; i < count; ++i) {
            const Vector2 e =
                (corner[static_cast<size_t>((i + 1) % count)] - corner[static_cast<size_t>(i)])
                    .Normalized();
            outward[static_cast<size_t>(i)] = {e.y, -e.x};
        }
    }
    // Signed distance (pixels, negative inside).
    float Distance(Vector2 p) const {
        float d = -1e9f;
        for (size_t i = 0; i < static_cast<size_t>(count); ++i)
            d = std::max(d, Vector2::Dot(p - corner[i], outward[i]));
        return d;
    }
};

// One recipe shape at one size: the coverage of a pixel, 0..1, for its centre `p` relative to the
// middle, y up. `half` is the half size with a margin taken off so edges stay inside; `unit` the
// pixels of one recipe pixel (the thinnest ring is one recipe pixel wide at every scale).
class ShapeField {
public:
    ShapeField(Shape shape, Vector2 half, float unit, const Sprite& s)
        : _shape(shape),
          _half(half),
          _r(std::min(half.x, half.y)),
          _ring(std::max(unit, _r * Mathf::Clamp01(s.thickness))),
          _corner(_r * Mathf::Clamp01(s.cornerRadius)),
          _first(FirstPolygon(shape, half)),
          _second({{-half.x * 0.1f, -half.y}, {half.x, 0}, {-half.x * 0.1f, half.y}}) {}

    // The shape is the same mirrored left to right and top to bottom, to the last bit.
    bool mirrored() const {
        return _shape == Shape::Circle || _shape == Shape::Ring || _shape == Shape::Square ||
               _shape == Shape::RoundedSquare || _shape == Shape::SoftGlow;
    }

    float Coverage(Vector2 p) const {
        auto aa = [](float d) { return Mathf::Clamp01(0.5f - d); };
        switch (_shape) {
            case Shape::Circle:
                return aa(p.Magnitude() - _r);
            case Shape::Ring:
                return aa(std::abs(p.Magnitude() - (_r - _ring / 2)) - _ring / 2);
            case Shape::Square:
                return aa(BoxDistance(p, _half, 0));
            case Shape::RoundedSquare:
                return aa(BoxDistance(p, _half, _corner));
            case Shape::Triangle:
            case Shape::Diamond:
                return aa(_first.Distance(p));
            case Shape::Arrow:
                return aa(std::min(_first.Distance(p), _second.Distance(p)));
            case Shape::SoftGlow: {
                const float f = Mathf::Clamp01(1.0f - p.Magnitude() / _r);
                return f * f * (3 - 2 * f);
            }
        }
        return 0;
    }

private:
    // The triangle, the diamond, or the arrow's shaft (pointing right; its head is `_second`).
    static Polygon FirstPolygon(Shape shape, Vector2 half) {
        if (shape == Shape::Triangle) return {{-half.x, -half.y}, {half.x, -half.y}, {0, half.y}};
        if (shape == Shape::Diamond) return {{0, -half.y}, {half.x, 0}, {0, half.y}, {-half.x, 0}};
        const float neck = half.x * 0.1f;
        return {{-half.x, -half.y * 0.3f},
                {neck, -half.y * 0.3f},
                {neck, half.y * 0.3f},
                {-half.x, half.y * 0.3f}};
    }

    Shape _shape;
    Vector2 _half;
    float _r, _ring, _corner;
    Polygon _first, _second;
};

uint8_t ChannelByte(float v) {
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}

}  // namespace

void Sprite::Reflect(TypeBuilder& t) {
    t.Field("shape", &Sprite::shape)
        .Field("size", &Sprite::size)
        .Field("width", &Sprite::width)
        .Field("height", &Sprite::height)
        .Field("color", &Sprite::color)
        .Field("thickness", &Sprite::thickness)
        .Field("cornerRadius", &Sprite::cornerRadius)
        .Field("pivot", &Sprite::pivot_)
        .Field("pixelsPerUnit", &Sprite::pixelsPerUnit_);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect area, Vector2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->_texture = std::move(texture);
    s->_rect = area;
    s->pivot_ = pivot;
    // Falls back without a warning, because this path does not go through OnAfterLoad. worldSize
    // divides by this value, so it must stay above zero.
    s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return s;
}

std::shared_ptr<Sprite> Sprite::FromShape(const std::string& shapeName, int sizePixels, Color tint,
                                          float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->shape = shapeName;
    s->size = sizePixels;
    s->color = tint;
    s->pixelsPerUnit_ = pixelsPerUnit;
    s->OnAfterLoad();
    return s;
}

void Sprite::OnAfterLoad() {
    if (pixelsPerUnit_ <= 0) {
        Debug::LogWarning("Sprite '" + path() + "': pixelsPerUnit must be above 0; using 100");
        pixelsPerUnit_ = 100;
    }
    // A sprite that already has its texture is not drawn again, so changing recipe fields
    // afterwards has no effect on the picture.
    if (shape.empty() || _texture) return;
    if (!Draw()) Debug::LogError("Sprite '" + path() + "': unknown shape '" + shape + "'");
}

bool Sprite::Draw() {
    int w = width > 0 ? width : size, h = height > 0 ? height : size;
    w = std::clamp(w, 1, 4096);
    h = std::clamp(h, 1, 4096);
    Shape known;
    if (!ParseShape(shape, known)) {
        // Still a usable (empty) sprite, so renderers that name it draw nothing instead of failing.
        _texture = std::make_shared<Texture2D>(w, h);
        _rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
        return false;
    }
    // A soft glow has no edge to sharpen: enlarged bilinearly, it is as smooth as drawn larger.
    _drawnLarger = known != Shape::SoftGlow;
    SpriteAtlas::Slot slot = SpriteAtlas::Shared().Allocate(w, h);
    const int pitch = slot.texture->width() * 4;
    DrawRecipe(slot.texture->pixels() + static_cast<ptrdiff_t>(slot.y) * pitch + slot.x * 4, pitch,
               w, h, 1.0f);
    slot.texture->MarkChanged();
    _texture = slot.texture;
    _rect = {static_cast<float>(slot.x), static_cast<float>(slot.y), static_cast<float>(w),
             static_cast<float>(h)};
    return true;
}

void Sprite::DrawRecipe(uint8_t* pixels, int pitch, int w, int h, float scale) const {
    Shape kind = Shape::Square;
    ParseShape(shape, kind);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const float unit = scale;
    const ShapeField field(kind, {fw * 0.5f - unit, fh * 0.5f - unit}, unit, *this);
    // Transparent pixels keep the colour so that filtering never darkens edges.
    const uint8_t rgb[3] = {ChannelByte(color.r), ChannelByte(color.g), ChannelByte(color.b)};
    auto pixel = [&](int x, int y) { return pixels + static_cast<ptrdiff_t>(y) * pitch + x * 4; };
    // A mirrored shape is worked out on its top-left quarter and copied into the other three.
    const bool mirrored = field.mirrored();
    const int columns = mirrored ? (w + 1) / 2 : w, rows = mirrored ? (h + 1) / 2 : h;
    for (int y = 0; y < rows; ++y) {
        const float py = fh * 0.5f - (static_cast<float>(y) + 0.5f);
        for (int x = 0; x < columns; ++x) {
            const Vector2 p{static_cast<float>(x) + 0.5f - fw * 0.5f, py};
            const uint8_t texel[4] = {rgb[0], rgb[1], rgb[2],
                                      ChannelByte(color.a * field.Coverage(p))};
            std::memcpy(pixel(x, y), texel, 4);
            if (!mirrored) continue;
            std::memcpy(pixel(w - 1 - x, y), texel, 4);
            std::memcpy(pixel(x, h - 1 - y), texel, 4);
            std::memcpy(pixel(w - 1 - x, h - 1 - y), texel, 4);
        }
    }
}

double Sprite::DetailScale(int level) {
    // Exact in every build: a power of two, or one times the correctly rounded square root of two.
    const double power = std::ldexp(1.0, level / 2);
    return level % 2 ? power * std::sqrt(2.0) : power;
}

Sprite::Source Sprite::SourceFor(float pixelsWide, float pixelsHigh) const {
    const Source own{_texture.get(), _rect};
    if (!_drawnLarger || _rect.width <= 0 || _rect.height <= 0) return own;
    const double need = std::max(pixelsWide / _rect.width, pixelsHigh / _rect.height);
    if (!(need > DETAIL_SLACK)) return own;  // also NaN
    const double side = std::max(_rect.width, _rect.height);
    int level = 0;
    while (level < MAX_DETAIL_LEVELS && DetailScale(level) * DETAIL_SLACK < need &&
           side * DetailScale(level + 1) <= MAX_DETAIL_SIDE)
        ++level;
    if (level == 0) return own;
    const double scale = DetailScale(level);
    const int w = static_cast<int>(std::lround(_rect.width * scale)),
              h = static_cast<int>(std::lround(_rect.height * scale));
    std::shared_ptr<Texture2D>& detail = _details[static_cast<size_t>(level - 1)];
    if (!detail) {
        detail = std::make_shared<Texture2D>(w, h);
        DrawRecipe(detail->pixels(), w * 4, w, h, static_cast<float>(scale));
    }
    return {detail.get(), {0, 0, static_cast<float>(w), static_cast<float>(h)}};
}

// PNG (and other stb formats) as a whole-image sprite at 100 pixels per unit.
class SpriteImporter {
public:
    static constexpr int MAX_IMAGE_SIDE = 8192;
    static std::shared_ptr<Asset> Import(const std::string& fullPath, LoadContext& ctx) {
        int w = 0, h = 0, n = 0;
        std::string bytes, error;
        // Read once, as a regular file of bounded size; decoded from memory, never reopened.
        if (!ReadInputFile(fullPath, bytes, error)) {
            ctx.Error(error);
            return nullptr;
        }
        const auto* encoded = reinterpret_cast<const stbi_uc*>(bytes.data());
        const int size = static_cast<int>(bytes.size());
        // The size first: a small file may claim a picture too big to hold.
        if (!stbi_info_from_memory(encoded, size, &w, &h, &n)) {
            ctx.Error(std::string("could not read the image: ") + stbi_failure_reason());
            return nullptr;
        }
        if (w < 1 || h < 1 || w > MAX_IMAGE_SIDE || h > MAX_IMAGE_SIDE) {
            ctx.Error("the image is " + std::to_string(w) + " x " + std::to_string(h) +
                      " pixels; at most " + std::to_string(MAX_IMAGE_SIDE) + " on a side are read");
            return nullptr;
        }
        unsigned char* data = stbi_load_from_memory(encoded, size, &w, &h, &n, 4);
        if (!data) {
            ctx.Error(std::string("could not read the image: ") + stbi_failure_reason());
            return nullptr;
        }
        auto texture = std::make_shared<Texture2D>(w, h);
        std::memcpy(texture->pixels(), data, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        stbi_image_free(data);
        return Sprite::Create(texture, {0, 0, static_cast<float>(w), static_cast<float>(h)});
    }
};

RONDO_REGISTER(Sprite);
// The bool exists so that its initialiser runs the registration before the importer is needed.
[[maybe_unused]] static const bool rondoPngImporter = [] {
    AssetDatabase::RegisterImporter(".png", &SpriteImporter::Import);
    return true;
}();

}  // namespace engine
