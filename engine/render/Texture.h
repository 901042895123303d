#pragma once
// CPU-side pixels that the renderer uploads on demand. Shape recipes and PNG files end up
// here; several sprites share one texture when they are packed into an atlas page.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture2D {
public:
    Texture2D(int width, int height);

    int width() const { return _width; }
    int height() const { return _height; }
    // RGBA bytes, rows top to bottom, straight (not premultiplied) alpha.
    uint8_t* pixels() { return _pixels.data(); }
    const uint8_t* pixels() const { return _pixels.data(); }
    // Unique per texture for the process; never reused, so caches can key on it.
    uint64_t id() const { return _id; }
    // Bumped by MarkChanged; the renderer re-uploads when it differs from its copy.
    uint32_t version() const { return _version; }
    void MarkChanged() { ++_version; }

    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;

private:
    int _width, _height;
    std::vector<uint8_t> _pixels;
    uint64_t _id;
    uint32_t _version = 1;
};

// Shelf packer over 1024 x 1024 pages. Small generated sprites share pages so that a scene
// full of shapes uploads a handful of textures instead of one per sprite.
class SpriteAtlas {
public:
    static constexpr int PAGE_PIXELS = 1024;
    static constexpr int PADDING = 2;

    struct Slot {
        std::shared_ptr<Texture2D> texture;
        int x = 0, y = 0;
    };

    // The atlas of generated sprites: the running engine's (the next engine starts on fresh
    // pages), or with no engine running the process's.
    static SpriteAtlas& Shared();

    // A free w x h area; sprites too large for a page get a texture of their own.
    Slot Allocate(int width, int height);
    // Starts over with new pages; textures already handed out live on with their sprites.
    void Reset();
    int pageCount() const { return static_cast<int>(_pages.size()); }

private:
    struct Page {
        std::shared_ptr<Texture2D> texture;
        int shelfY = 0, shelfHeight = 0, cursorX = 0;
    };
    std::vector<Page> _pages;
};

}  // namespace engine
