/*
 * Draws a sprite in the world as one quad, or as a grid of quads when tiled, and reports the box
 * it takes up. localRect places the rectangle around the pivot in local units; bounds and Render
 * both start from it and apply scale, then rotation, then position, so a change there moves both.
 * Render picks the source picture by on-screen size, then sends each tile either as a rectangle
 * copy or as quad geometry that the closing Flush is given a texture and material for.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/RenderContext.h"

namespace engine {

const std::vector<std::pair<const char*, SpriteDrawMode>>* EnumNames<SpriteDrawMode>::Table() {
    // Static, so the returned pointer stays valid after the call.
    static const std::vector<std::pair<const char*, SpriteDrawMode>> t{
        {"Simple", SpriteDrawMode::Simple},
        {"Sliced", SpriteDrawMode::Sliced},
        {"Tiled", SpriteDrawMode::Tiled}};
    return &t;
}

void SpriteRenderer::Reflect(TypeBuilder& t) {
    t.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("drawMode", &SpriteRenderer::drawMode)
        .Field("size", &SpriteRenderer::size);
}

Rect SpriteRenderer::localRect() const {
    if (!sprite) return {};
    // Simple ignores `size`. With pivot (0.5, 0.5) and a size of 2 x 1, the result is {-1, -0.5,
    // 2, 1}.
    Vector2 s = drawMode == SpriteDrawMode::Simple ? sprite->worldSize() : size;
    Vector2 pivot = sprite->pivot();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Bounds SpriteRenderer::bounds() const {
    Rect r = localRect();
    const Transform& t = transform();
    Vector3 pos = t.position(), scale = t.lossyScale();
    Quaternion rot = t.rotation();
    Vector3 lo = pos, hi = pos;
    const Vector2 corners[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    for (int i = 0; i < 4; ++i) {
        Vector3 w = pos + rot * Vector3{corners[i].x * scale.x, corners[i].y * scale.y, 0};
        // The first corner replaces the starting value, because a pivot outside the rectangle
        // would otherwise stretch the box to reach the position.
        if (i == 0) lo = hi = w;
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), pos.z};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), pos.z};
    }
    // Centre and half extents; the depth is zero, as both ends use the position's z.
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void SpriteRenderer::Render(RenderContext& ctx) {
    if (!sprite || !sprite->texture() || color.a <= 0) return;
    const Transform& t = transform();
    const Vector3 pos = t.position(), scale = t.lossyScale();
    const Quaternion rot = t.rotation();
    const Rect r = localRect();
    // One quad per tile; Simple and Sliced are one tile covering the whole rectangle.
    Vector2 tile =
        drawMode == SpriteDrawMode::Tiled ? sprite->worldSize() : Vector2{r.width, r.height};
    // Also keeps the divisions by the tile size below from meeting zero or a negative size.
    if (tile.x <= 1e-5f || tile.y <= 1e-5f) return;
    // The size asked for is one tile's, not the whole rectangle's. Mirroring makes a scale
    // negative, hence the absolute values.
    const Sprite::Source from = sprite->SourceFor(tile.x * std::abs(scale.x) * ctx.pixelsPerUnit(),
                                                  tile.y * std::abs(scale.y) * ctx.pixelsPerUnit());
    SDL_Texture* tex = ctx.GetTexture(*from.texture);
    if (!tex) return;
    const Rect area = from.rect;
    // Measured on the chosen source, whose texture may differ in size from the sprite's own.
    const float tw = static_cast<float>(from.texture->width()),
                th = static_cast<float>(from.texture->height());
    const SDL_Color tint = RenderContext::ToSdl(color);

    // Upright sprites (the common case) take the cheap rectangle copy; rotated ones geometry.
    const bool upright =
        ctx.upright() && std::abs(rot.x) + std::abs(rot.y) + std::abs(rot.z) < 1e-6f;
    // A flip and a negative scale cancel out: flipX with scale.x = -1 gives no horizontal flip.
    const SDL_RendererFlip flip =
        static_cast<SDL_RendererFlip>((flipX != (scale.x < 0) ? SDL_FLIP_HORIZONTAL : 0) |
                                      (flipY != (scale.y < 0) ? SDL_FLIP_VERTICAL : 0));

    // The small subtraction keeps rounding error from adding a sliver tile: 3.00001 tiles give 3,
    // while 2.5 still give 3.
    int nx = static_cast<int>(std::ceil(r.width / tile.x - 1e-4f)),
        ny = static_cast<int>(std::ceil(r.height / tile.y - 1e-4f));
    // A huge tiled size must not stall the frame; such a rectangle is an authoring slip.
    nx = std::clamp(nx, 0, 256);
    ny = std::clamp(ny, 0, 256);
    for (int iy = 0; iy < ny; ++iy) {
        for (int ix = 0; ix < nx; ++ix) {
            float x0 = r.x + static_cast<float>(ix) * tile.x,
                  y0 = r.y + static_cast<float>(iy) * tile.y;
            // The last column and row are cut at the rectangle's edge: width 2.5 with tile 1
            // leaves the third tile 0.5 wide, so fu is 0.5.
            float x1 = std::min(x0 + tile.x, r.xMax()), y1 = std::min(y0 + tile.y, r.yMax());
            float fu = (x1 - x0) / tile.x, fv = (y1 - y0) / tile.y;  // part of the tile shown
            // Texture rows run top-down while local y runs up.
            float u0 = area.x / tw, u1 = (area.x + area.width * fu) / tw;
            // A tile cut in height keeps its bottom part, so v0 moves down towards v1.
            float v1 = (area.y + area.height) / th, v0 = (area.y + area.height * (1 - fv)) / th;
            // Flipping mirrors where each corner lands; the texels stay with their corners.
            auto place = [&](float lx, float ly) {
                // Mirrors about the middle of the whole rectangle, not of the tile, so a cut
                // column ends up on the opposite side.
                if (flipX) lx = r.x + r.xMax() - lx;
                if (flipY) ly = r.y + r.yMax() - ly;
                return ctx.WorldToPixel(pos + rot * Vector3{lx * scale.x, ly * scale.y, 0});
            };
            const SDL_FPoint corners[4] = {place(x0, y0), place(x1, y0), place(x1, y1),
                                           place(x0, y1)};
            if (upright) {
                // Corners 0 and 2 are opposite; the flip flags say which way the image faces.
                SDL_FRect target{
                    std::min(corners[0].x, corners[2].x), std::min(corners[0].y, corners[2].y),
                    std::abs(corners[2].x - corners[0].x), std::abs(corners[2].y - corners[0].y)};
                // The copy takes whole texels, so the fractions are scaled back and rounded.
                SDL_Rect source{static_cast<int>(std::lround(u0 * tw)),
                                static_cast<int>(std::lround(v0 * th)),
                                static_cast<int>(std::lround((u1 - u0) * tw)),
                                static_cast<int>(std::lround((v1 - v0) * th))};
                ctx.DrawRect(tex, source, target, tint, material(), flip);
                continue;
            }
            const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
            ctx.AddQuad(corners, uv, tint);
        }
    }
    ctx.Flush(tex, material());
}

RONDO_REGISTER(SpriteRenderer);

}  // namespace engine
