#pragma once
// Text in a UI rectangle, aligned by `alignment` (a corner, an edge middle or the centre of
// the rectangle), rasterised at its on-screen size. `fontSize` is in canvas units. With `wrap`
// lines break to the rectangle's width (at spaces, or between characters in texts without
// them), so a long text keeps its size on a narrow screen.
// (Named UIText because engine::Text holds the text encodings.)

#include <string>

#include "engine/render/RenderContext.h"
#include "engine/render/TextTrace.h"
#include "engine/ui/Graphic.h"

namespace engine {

class UIText final : public Graphic {
    RONDO_OBJECT(UIText, Graphic)
public:
    UIText() = default;

    std::string text;
    std::string font = "DejaVuSans";
    float fontSize = 24;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool wrap = false;

    void DrawUI(RenderContext& ctx, const Canvas& canvas, const Rect& rect) override;
    static void Reflect(TypeBuilder& t);

private:
    // The wrapped text of the last frame, made again when the text, size or width changes.
    std::string _wrapped, _wrappedFrom;
    int _wrappedSize = 0;
    float _wrappedWidth = -1;
    TextTrace _traced;
};

}  // namespace engine
