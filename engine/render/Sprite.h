#pragma once
// A sprite: an area of a texture, its pivot and its pixels per unit. Made from a PNG file
// ("sprites/logo.png") or from a shape recipe drawn at load time:
//   {"type": "Sprite", "shape": "roundedSquare", "size": 64, "color": "#ffffff",
//    "pixelsPerUnit": 64}
// Shapes: circle, ring, square, roundedSquare, triangle, diamond, arrow, softGlow. Recipes are
// drawn white by default so that renderers can tint them; edges are anti-aliased.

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
    std::shared_ptr<Texture2D> _texture;
    Rect _rect;
};

}  // namespace engine
