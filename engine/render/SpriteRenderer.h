#pragma once
// Draws a sprite at its object's transform: tint, flip, simple or tiled over a size.

#include <memory>

#include "engine/anim/AnimationTargets.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced, Tiled };
template <>
struct EnumNames<SpriteDrawMode> {
    static const std::vector<std::pair<const char*, SpriteDrawMode>>* Table();
};

class SpriteRenderer final : public Renderer, public IAnimatedColor, public IAnimatedSprite {
    RONDO_OBJECT(SpriteRenderer, Renderer)
public:
    SpriteRenderer() = default;

    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false, flipY = false;
    // Simple draws the sprite at its own size; Tiled repeats it over `size` (world units at
    // scale 1) from the bottom-left corner, cutting the last tiles. Sliced draws like Simple
    // stretched to `size`.
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vector2 size{1, 1};

    // The drawn area in local units (before the transform), from the sprite's pivot.
    Rect localRect() const;

    Bounds bounds() const override;
    void Render(RenderContext& ctx) override;

    Color GetAnimatedColor() const override { return color; }
    void SetAnimatedColor(const Color& c) override { color = c; }
    void SetAnimatedSprite(const std::shared_ptr<Asset>& s) override {
        sprite = std::dynamic_pointer_cast<Sprite>(s);
    }

    static void Reflect(TypeBuilder& t);
};

}  // namespace engine
