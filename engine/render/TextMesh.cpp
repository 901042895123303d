#include "engine/render/TextMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"

namespace engine {

void TextMesh::Reflect(TypeBuilder& t) {
    t.Field("text", &TextMesh::text)
        .Field("font", &TextMesh::font)
        .Field("characterSize", &TextMesh::characterSize)
        .Field("anchor", &TextMesh::anchor)
        .Field("lineSpacing", &TextMesh::lineSpacing)
        .Field("color", &TextMesh::color)
        .Field("wrapToScreen", &TextMesh::wrapToScreen);
}

Bounds TextMesh::bounds() const {
    // From the text alone, never from the last draw, so that culling does not depend on which
    // frames were drawn. A glyph is at most about one character size wide, and the extents are
    // as large as the whole size: the anchor may put the text on either side.
    Vector3 p = transform().position();
    int lines = 1, column = 0, widest = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            column = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // one per code point
            widest = std::max(widest, ++column);
        }
    }
    const Vector3 scale = transform().lossyScale();
    float w = characterSize * static_cast<float>(std::max(widest, 1)) * std::abs(scale.x);
    float h = characterSize * std::max(lineSpacing, 1.0f) * static_cast<float>(lines + 1) *
              std::abs(scale.y);
    const Quaternion rot = transform().rotation();
    if (std::abs(rot.x) + std::abs(rot.y) + std::abs(rot.z) > 1e-6f) w = h = std::max(w, h);
    return {p, {w, h, 0}};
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
    _traced.Drawn(gameObject(), text, pixels);
    const std::string* shown = &text;
    if (wrapToScreen > 0) {
        const float width = wrapToScreen * static_cast<float>(Screen::width());
        if (_wrappedFrom != text || _wrappedSize != pixels || _wrappedWidth != width) {
            _wrappedFrom = text;
            _wrappedSize = pixels;
            _wrappedWidth = width;
            _wrapped = ctx.WrapText(f, text, width);
        }
        shown = &_wrapped;
    }
    const float k = characterSize / static_cast<float>(pixels);  // world units per font pixel
    const SDL_Color tint = RenderContext::ToSdl(color);
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    ctx.LayoutText(f, *shown, anchor, lineSpacing, [&](const Glyph& g, float x, float y) {
        auto place = [&](float fx, float fy) {
            return ctx.WorldToPixel(pos + rot * Vector3{fx * k * scale.x, -fy * k * scale.y, 0});
        };
        float w = static_cast<float>(g.width), h = static_cast<float>(g.height);
        const SDL_FPoint corners[4] = {place(x, y + h), place(x + w, y + h), place(x + w, y),
                                       place(x, y)};
        ctx.AddQuad(corners, uv, tint);
        ctx.Flush(g.texture, material());
    });
}

RONDO_REGISTER(TextMesh);

}  // namespace engine
