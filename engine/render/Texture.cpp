/*
 * Keeps RGBA pixels in memory for the renderer to upload, and packs small sprites side by side on
 * shared pages. Pixel writes do not raise a texture's version, so code that draws into one after
 * it was uploaded must call MarkChanged itself. The atlas raises the version as it hands out a
 * slot, which covers pixels written before the page's next upload.
 */
#include "engine/render/Texture.h"

#include <atomic>

#include "engine/core/Engine.h"

namespace engine {

namespace {
// Texture ids key the uploaded copies of textures (RenderContext): unique in the whole process,
// so a texture never takes the upload of another, whichever engine made either. They order
// nothing and reach no output.
std::atomic<uint64_t> g_nextTextureId{1};

// Rounds to the nearest byte, so 0.5 gives 127.5 and is stored as 128; clamping first keeps the
// cast from wrapping.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}
}  // namespace

Texture2D::Texture2D(int width, int height)
    : _width(std::max(width, 1)),
      _height(std::max(height, 1)),
      _pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0),
      _id(g_nextTextureId++) {}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p =
        &_pixels[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) *
                 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::clear();
    const uint8_t* p =
        &_pixels[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) *
                 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

SpriteAtlas& SpriteAtlas::Shared() {
    if (Engine::HasCurrent()) return Engine::Current().Local<SpriteAtlas>();
    static SpriteAtlas detached;
    return detached;
}

SpriteAtlas::Slot SpriteAtlas::Allocate(int width, int height) {
    const int w = width + PADDING, h = height + PADDING;
    // With the padding of 2, a sprite over 510 pixels on either side gets its own texture,
    // unpadded at 0, 0. This also ends the recursion below, because whatever passes here fits on
    // an empty page.
    if (w > PAGE_PIXELS / 2 || h > PAGE_PIXELS / 2)
        return {std::make_shared<Texture2D>(width, height), 0, 0};
    for (auto& page : _pages) {
        if (page.cursorX + w > PAGE_PIXELS) {  // next shelf
            // The shelf's height must be added before it is zeroed. The move stands even if the
            // page is then skipped, and a later, lower sprite may still fit there.
            page.shelfY += page.shelfHeight;
            page.shelfHeight = 0;
            page.cursorX = 0;
        }
        if (page.shelfY + h > PAGE_PIXELS) continue;
        // Half the padding goes on each side: a first 30 x 20 sprite sits at 1, 1 and the next
        // starts at x = 33, leaving two empty pixels between them.
        Slot slot{page.texture, page.cursorX + PADDING / 2, page.shelfY + PADDING / 2};
        page.cursorX += w;
        page.shelfHeight = std::max(page.shelfHeight, h);
        page.texture->MarkChanged();
        return slot;
    }
    _pages.push_back({std::make_shared<Texture2D>(PAGE_PIXELS, PAGE_PIXELS), 0, 0, 0});
    return Allocate(width, height);
}

void SpriteAtlas::Reset() {
    _pages.clear();
}

}  // namespace engine
