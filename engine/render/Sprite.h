#pragma once
// A sprite: an area of a texture, its pivot and its pixels per unit. Made from a PNG file
// ("sprites/logo.png") or from a shape recipe drawn at load time:
//   {"type": "Sprite", "shape": "roundedSquare", "size": 64, "color": "#ffffff",
//    "pixelsPerUnit": 64}
// Shapes: circle, ring, square, roundedSquare, triangle, diamond, arrow, softGlow. Recipes are
// drawn white by default so that renderers can tint them; edges are anti-aliased. A recipe drawn
// on screen larger than its size is drawn again at a size that covers it (SourceFor), so its
// edges stay one screen pixel wide on any window.

#include <array>
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite final : public Asset {
    RONDO_OBJECT(Sprite, Asset)
public:
    Sprite() = default;

    // A sprite over `area` (pixels, y down from the top of the texture).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect area,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
    // A recipe shape drawn now (for code and tests); false and an empty sprite on a bad shape.
    static std::shared_ptr<Sprite> FromShape(const std::string& shape, int size,
                                             Color color = Color::white(),
                                             float pixelsPerUnit = 100);

    // The largest a recipe is drawn again at, pixels a side: enough for the largest shapes on a
    // 2560 x 1440 window (the background ring, about 2035 px wide).
    static constexpr int MAX_DETAIL_SIDE = 2048;
    // Enlargements up to this much are drawn from the smaller picture.
    static constexpr float DETAIL_SLACK = 1.05f;

    // Pixels to draw the sprite from, and their area in `texture`.
    struct Source {
        const Texture2D* texture = nullptr;
        Rect rect;
    };
    // What to draw from when the whole sprite covers `pixelsWide` x `pixelsHigh` on screen: for a
    // recipe with edges (not softGlow) drawn larger than its size, the recipe drawn again at the
    // smallest step of its size that covers that (steps of the square root of two: 1.41, 2, 2.83,
    // 4, ... times; at most MAX_DETAIL_SIDE a side), made on first use and kept; otherwise the
    // sprite's own texture and rect. The choice depends only on the size, so a frame is the same
    // whatever was drawn before it.
    Source SourceFor(float pixelsWide, float pixelsHigh) const;

    const std::shared_ptr<Texture2D>& texture() const { return _texture; }
    Rect rect() const { return _rect; }       // in texture pixels
    Vector2 pivot() const { return pivot_; }  // 0..1 of the rect, from its bottom-left
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Size in world units at scale 1.
    Vector2 worldSize() const {
        return {_rect.width / pixelsPerUnit_, _rect.height / pixelsPerUnit_};
    }

    void OnAfterLoad() override;
    static void Reflect(TypeBuilder& t);

    // Recipe fields (content).
    std::string shape;  // empty for image sprites
    int size = 64;      // pixels; width and height when those are 0
    int width = 0, height = 0;
    Color color = Color::white();
    float thickness = 0.25f;     // ring: fraction of the radius
    float cornerRadius = 0.25f;  // roundedSquare: fraction of the half size
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100;

private:
    friend class SpriteImporter;
    bool Draw();
    // The recipe at `scale` times its size into `pixels` (RGBA rows `pitch` bytes apart).
    void DrawRecipe(uint8_t* pixels, int pitch, int width, int height, float scale) const;
    // Step `level`'s scale: the square root of two to the `level`.
    static double DetailScale(int level);

    static constexpr int MAX_DETAIL_LEVELS = 24;  // up to 4096 times: any recipe reaches the cap
    std::shared_ptr<Texture2D> _texture;
    Rect _rect;
    bool _drawnLarger = false;  // a recipe with edges, drawn again when it is drawn larger
    mutable std::array<std::shared_ptr<Texture2D>, MAX_DETAIL_LEVELS> _details;
};

}  // namespace engine
