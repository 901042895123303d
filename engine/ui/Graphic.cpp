/*
 * Draws an image component as one quad on the screen, textured or plain. The element's rectangle
 * comes in canvas units, may shrink to the sprite's proportions, and is mapped to pixels through
 * the canvas. Only then is the sprite asked for its source, because that choice takes the size in
 * pixels.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderContext.h"
#include "engine/ui/Canvas.h"

namespace engine {

void Graphic::Reflect(TypeBuilder& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

void Image::Reflect(TypeBuilder& t) {
    t.Field("sprite", &Image::sprite).Field("preserveAspect", &Image::preserveAspect);
}

void Image::DrawUI(RenderContext& ctx, const Canvas& canvas, const Rect& rect) {
    Color c = drawColor();
    if (c.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
    Rect r = rect;
    const bool textured = sprite && sprite->texture();
    if (textured && preserveAspect) {
        const Rect a = sprite->rect();
        if (a.width > 0 && a.height > 0) {
            // The smaller ratio keeps both sides inside: a 200 x 100 sprite in a 100 x 100
            // rectangle gets min(0.5, 1) = 0.5, so it is drawn 100 x 50 with 25 units free above
            // and below.
            float fit = std::min(rect.width / a.width, rect.height / a.height);
            Vector2 size{a.width * fit, a.height * fit};
            r = {rect.center().x - size.x / 2, rect.center().y - size.y / 2, size.x, size.y};
        }
    }
    auto px = [&](float x, float y) {
        Vector2 s = canvas.CanvasToScreen({x, y});
        return SDL_FPoint{s.x, s.y};
    };
    // Bottom-left, bottom-right, top-right, top-left. The uv array must keep this order; its v
    // runs down the texture, so the bottom corners take the larger v.
    const SDL_FPoint corners[4] = {px(r.x, r.y), px(r.xMax(), r.y), px(r.xMax(), r.yMax()),
                                   px(r.x, r.yMax())};
    SDL_Texture* tex = nullptr;
    SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    if (textured) {
        auto apart = [](SDL_FPoint p, SDL_FPoint q) { return std::hypot(q.x - p.x, q.y - p.y); };
        const Sprite::Source source =
            sprite->SourceFor(apart(corners[0], corners[1]), apart(corners[0], corners[3]));
        tex = ctx.GetTexture(*source.texture);
        const Rect a = source.rect;
        const float tw = static_cast<float>(source.texture->width());
        const float th = static_cast<float>(source.texture->height());
        // Divided by the size of the source's own texture: a region 64 wide at x 64 in a texture
        // 256 wide runs from u 0.25 to 0.5.
        uv[0] = {a.x / tw, a.yMax() / th};
        uv[1] = {a.xMax() / tw, a.yMax() / th};
        uv[2] = {a.xMax() / tw, a.y / th};
        uv[3] = {a.x / tw, a.y / th};
    }
    ctx.AddQuad(corners, uv, RenderContext::ToSdl(c));
    ctx.Flush(tex, RenderMaterial::Normal);
}

RONDO_REGISTER(Image);
RONDO_REGISTER(EmptyGraphic);

}  // namespace engine
