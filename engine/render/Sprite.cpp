#include "engine/render/Sprite.h"

#include <cmath>
#include <cstring>

#include <stb_image.h>

#include "engine/core/Content.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Signed distance (pixels, negative inside) to a convex polygon given counter-clockwise.
float ConvexDistance(Vector2 p, const Vector2* v, int n) {
    float d = -1e9f;
    for (int i = 0; i < n; ++i) {
        Vector2 a = v[i], b = v[(i + 1) % n];
        Vector2 e = (b - a).Normalized();
        Vector2 outward{e.y, -e.x};
        d = std::max(d, Vector2::Dot(p - a, outward));
    }
    return d;
}

float BoxDistance(Vector2 p, Vector2 half, float radius) {
    Vector2 q{std::abs(p.x) - half.x + radius, std::abs(p.y) - half.y + radius};
    Vector2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.Magnitude() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Coverage of one pixel for a shape, 0..1. `p` is the pixel centre relative to the middle,
// y up; `half` the half size with one pixel of margin taken off so edges stay inside.
bool ShapeCoverage(const std::string& shape, Vector2 p, Vector2 half, const Sprite& s, float& out) {
    auto aa = [](float d) { return Mathf::Clamp01(0.5f - d); };
    float r = std::min(half.x, half.y);
    if (shape == "circle") {
        out = aa(p.Magnitude() - r);
    } else if (shape == "ring") {
        float t = std::max(1.0f, r * Mathf::Clamp01(s.thickness));
        out = aa(std::abs(p.Magnitude() - (r - t / 2)) - t / 2);
    } else if (shape == "square") {
        out = aa(BoxDistance(p, half, 0));
    } else if (shape == "roundedSquare") {
        out = aa(BoxDistance(p, half, r * Mathf::Clamp01(s.cornerRadius)));
    } else if (shape == "triangle") {
        const Vector2 v[3] = {{-half.x, -half.y}, {half.x, -half.y}, {0, half.y}};
        out = aa(ConvexDistance(p, v, 3));
    } else if (shape == "diamond") {
        const Vector2 v[4] = {{0, -half.y}, {half.x, 0}, {0, half.y}, {-half.x, 0}};
        out = aa(ConvexDistance(p, v, 4));
    } else if (shape == "arrow") {  // pointing right: a shaft and a head
        const float neck = half.x * 0.1f;
        const Vector2 shaft[4] = {{-half.x, -half.y * 0.3f},
                                  {neck, -half.y * 0.3f},
                                  {neck, half.y * 0.3f},
                                  {-half.x, half.y * 0.3f}};
        const Vector2 head[3] = {{-half.x * 0.1f, -half.y}, {half.x, 0}, {-half.x * 0.1f, half.y}};
        out = aa(std::min(ConvexDistance(p, shaft, 4), ConvexDistance(p, head, 3)));
    } else if (shape == "softGlow") {
        float f = Mathf::Clamp01(1.0f - p.Magnitude() / r);
        out = f * f * (3 - 2 * f);
    } else {
        return false;
    }
    return true;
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
    if (shape.empty() || _texture) return;
    if (!Draw()) Debug::LogError("Sprite '" + path() + "': unknown shape '" + shape + "'");
}

bool Sprite::Draw() {
    int w = width > 0 ? width : size, h = height > 0 ? height : size;
    w = std::clamp(w, 1, 4096);
    h = std::clamp(h, 1, 4096);
    float probe = 0;
    if (!ShapeCoverage(shape, {}, {1, 1}, *this, probe)) {
        // Still a usable (empty) sprite, so renderers that name it draw nothing instead of failing.
        _texture = std::make_shared<Texture2D>(w, h);
        _rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
        return false;
    }
    SpriteAtlas::Slot slot = SpriteAtlas::Shared().Allocate(w, h);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const Vector2 half{fw * 0.5f - 1.0f, fh * 0.5f - 1.0f};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Vector2 p{static_cast<float>(x) + 0.5f - fw * 0.5f,
                      fh * 0.5f - (static_cast<float>(y) + 0.5f)};
            float coverage = 0;
            ShapeCoverage(shape, p, half, *this, coverage);
            // Transparent pixels keep the colour so that filtering never darkens edges.
            slot.texture->SetPixel(slot.x + x, slot.y + y, color.WithAlpha(color.a * coverage));
        }
    }
    slot.texture->MarkChanged();
    _texture = slot.texture;
    _rect = {static_cast<float>(slot.x), static_cast<float>(slot.y), static_cast<float>(w),
             static_cast<float>(h)};
    return true;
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
[[maybe_unused]] static const bool rondoPngImporter = [] {
    AssetDatabase::RegisterImporter(".png", &SpriteImporter::Import);
    return true;
}();

}  // namespace engine
