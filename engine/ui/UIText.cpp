/*
 * Draws a string in its canvas rectangle, one quad a glyph. The font is fetched at the pixel size
 * the text has on screen, and wrapping is measured in those pixels too. The alignment picks a
 * point of the rectangle in canvas units, which is mapped to the screen; the context then lays out
 * the glyphs as offsets from it.
 */
#include "engine/ui/UIText.h"

#include <cmath>

#include "engine/ui/Canvas.h"

namespace engine {

void UIText::Reflect(TypeBuilder& t) {
    t.Field("text", &UIText::text)
        .Field("font", &UIText::font)
        .Field("fontSize", &UIText::fontSize)
        .Field("alignment", &UIText::alignment)
        .Field("lineSpacing", &UIText::lineSpacing)
        .Field("wrap", &UIText::wrap);
}

void UIText::DrawUI(RenderContext& ctx, const Canvas& canvas, const Rect& rect) {
    Color c = drawColor();
    if (text.empty() || c.a <= 0 || fontSize <= 0) return;
    const float scale = canvas.scaleFactor();
    // 24 units at a scale of 1.5 ask for a 36-pixel font. Fractions are rounded, so small changes
    // of scale can keep the same size.
    const int pixelSize = static_cast<int>(std::lround(fontSize * scale));
    TTF_Font* f = ctx.GetFont(font, pixelSize);
    if (!f) return;
    _traced.Drawn(gameObject(), text, pixelSize);
    const float width = rect.width * scale;
    // The width is compared in pixels, so a change of canvas scale can wrap the text again though
    // its rectangle in canvas units stays the same.
    if (wrap && (_wrappedFrom != text || _wrappedSize != pixelSize || _wrappedWidth != width)) {
        _wrappedFrom = text;
        _wrappedSize = pixelSize;
        _wrappedWidth = width;
        _wrapped = ctx.WrapText(f, text, width);
    }
    const std::string& shown = wrap ? _wrapped : text;
    // Relies on the enumerators running left to right, then top to bottom: value 5 gives column 2
    // and row 1, the middle of the right edge.
    const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    Vector2 anchor{column == 0   ? rect.x
                   : column == 1 ? rect.center().x
                                 : rect.xMax(),
                   row == 0   ? rect.yMax()
                   : row == 1 ? rect.center().y
                              : rect.y};
    const Vector2 origin = canvas.CanvasToScreen(anchor);
    const SDL_Color tint = RenderContext::ToSdl(c);
    // Starts at the top left, unlike an image's, because the corners below are built in screen
    // pixels with y down.
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ctx.LayoutText(f, shown, alignment, lineSpacing, [&](const Glyph& g, float x, float y) {
        // Whole pixels keep glyphs crisp on screen.
        float x0 = std::round(origin.x + x), y0 = std::round(origin.y + y);
        float x1 = x0 + static_cast<float>(g.width), y1 = y0 + static_cast<float>(g.height);
        const SDL_FPoint corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        ctx.AddQuad(corners, uv, tint);
        ctx.Flush(g.texture, RenderMaterial::Normal);
    });
}

RONDO_REGISTER(UIText);

}  // namespace engine
