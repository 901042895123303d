#pragma once
// What a canvas draws and the pointer hits: a colour and a raycast-target switch. Image draws
// a sprite or a plain rectangle; EmptyGraphic draws nothing and takes every pointer hit in
// its rectangle (an invisible area that catches taps).

#include <memory>

#include "engine/anim/AnimationTargets.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"

namespace engine {

class Canvas;
class RenderContext;

class Graphic : public Behaviour, public IAnimatedColor {
    RONDO_OBJECT(Graphic, Behaviour)
public:
    Graphic() = default;

    Color color = Color::white();
    bool raycastTarget = true;
    // Run-time multiplier set by controls (a pressed or disabled button); not authored.
    Color tint = Color::white();

    Color drawColor() const { return color * tint; }
    virtual bool IsRaycastTarget() const { return raycastTarget; }
    // Draws into `rect` (canvas units, y up) of `canvas`.
    virtual void DrawUI(RenderContext& ctx, const Canvas& canvas, const Rect& rect) = 0;

    Color GetAnimatedColor() const override { return color; }
    void SetAnimatedColor(const Color& c) override { color = c; }

    static void Reflect(TypeBuilder& t);
};

class Image final : public Graphic, public IAnimatedSprite {
    RONDO_OBJECT(Image, Graphic)
public:
    Image() = default;

    std::shared_ptr<Sprite> sprite;  // null: a plain rectangle in `color`
    bool preserveAspect = false;

    void DrawUI(RenderContext& ctx, const Canvas& canvas, const Rect& rect) override;
    void SetAnimatedSprite(const std::shared_ptr<Asset>& s) override {
        sprite = std::dynamic_pointer_cast<Sprite>(s);
    }

    static void Reflect(TypeBuilder& t);
};

class EmptyGraphic final : public Graphic {
    RONDO_OBJECT(EmptyGraphic, Graphic)
public:
    EmptyGraphic() = default;
    bool IsRaycastTarget() const override { return true; }
    void DrawUI(RenderContext&, const Canvas&, const Rect&) override {}
};

}  // namespace engine
