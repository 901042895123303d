#include "engine/render/TextMesh.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

void TextMesh::Reflect(TypeBuilder& t) {
    t.Field("text", &TextMesh::text)
        .Field("font", &TextMesh::font)
        .Field("characterSize", &TextMesh::characterSize)
        .Field("anchor", &TextMesh::anchor)
        .Field("lineSpacing", &TextMesh::lineSpacing)
        .Field("color", &TextMesh::color);
}

Bounds TextMesh::bounds() const {
    // Before the first draw the size is unknown; a generous guess keeps it from being culled.
    Vector3 p = transform().position();
    Vector2 s = _lastSize.x > 0
                    ? _lastSize
                    : Vector2{characterSize * static_cast<float>(text.size()), characterSize * 2};
    return {p,
            {s.x, s.y, 0}};  // extents as large as the size: the anchor may put it on either side
}

void TextMesh::Render(RenderContext& ctx) {
    if (text.empty() || color.a <= 0 || characterSize <= 0) return;
    const Transform& t = transform();
    const Vector3 pos = t.position(), scale = t.lossyScale();
    const Quaternion rot = t.rotation();
    int pixels =
        static_cast<int>(std::lround(characterSize * ctx.pixelsPerUnit() * std::abs(scale.y)));
    TTF_Font* f = ctx.GetFont(font, pixels);
    if (!f) return;
    pixels = std::clamp(pixels, 4, 256);
    const float k = characterSize / static_cast<float>(pixels);  // world units per font pixel
    const SDL_Color tint = RenderContext::ToSdl(color);
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    ctx.LayoutText(f, text, anchor, lineSpacing, [&](const Glyph& g, float x, float y) {
        auto place = [&](float fx, float fy) {
            return ctx.WorldToPixel(pos + rot * Vector3{fx * k * scale.x, -fy * k * scale.y, 0});
        };
        float w = static_cast<float>(g.width), h = static_cast<float>(g.height);
        const SDL_FPoint corners[4] = {place(x, y + h), place(x + w, y + h), place(x + w, y),
                                       place(x, y)};
        ctx.AddQuad(corners, uv, tint);
        ctx.Flush(g.texture, material());
    });
    SDL_FPoint size = ctx.MeasureText(f, text, lineSpacing);
    _lastSize = {size.x * k * std::abs(scale.x), size.y * k * std::abs(scale.y)};
}

RONDO_REGISTER(TextMesh);

}  // namespace engine
