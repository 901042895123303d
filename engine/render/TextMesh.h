#pragma once
// Text in the world, drawn with a DejaVu font at the pixel size it covers on screen, so it
// stays sharp at any zoom. `characterSize` is the font's size in world units. With
// `wrapToScreen` (a fraction of the screen's width, 0: never) a line wider than that on screen
// breaks at spaces, so a long text on a narrow phone stays whole (drawn centred, the lines
// under one another).

#include <string>

#include "engine/anim/AnimationTargets.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextTrace.h"

namespace engine {

class TextMesh final : public Renderer, public IAnimatedColor {
    RONDO_OBJECT(TextMesh, Renderer)
public:
    TextMesh() = default;

    std::string text;
    std::string font = "DejaVuSans";
    float characterSize = 0.5f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    float lineSpacing = 1;
    Color color = Color::white();
    float wrapToScreen = 0;

    Bounds bounds() const override;
    void Render(RenderContext& ctx) override;

    Color GetAnimatedColor() const override { return color; }
    void SetAnimatedColor(const Color& c) override { color = c; }

    static void Reflect(TypeBuilder& t);

private:
    TextTrace _traced;
    // The wrapped text of the last frame, made again when the text, size or width changes.
    std::string _wrapped, _wrappedFrom;
    int _wrappedSize = 0;
    float _wrappedWidth = -1;
};

}  // namespace engine
