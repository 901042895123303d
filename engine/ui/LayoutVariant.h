#pragma once
// Where a UI element goes in its canvas's compact layouts (Canvas: small screens held upright or
// on their side): the rectangle's fields and the size of the text on the same object, each one
// given replacing the authored value while that layout is in force (a field only one compact
// layout gives keeps its authored value in the other). The canvas applies it, shown or not,
// whenever its layout changes; the reference layout puts the authored values back. Fields that no
// layout gives are never touched, so a row or a grid may still place the element itself.
//
//   {"type": "LayoutVariant", "portrait": {"anchoredPosition": [0, 120], "sizeDelta": [420, 64]},
//    "landscape": {"anchoredPosition": [-230, 40]}}

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"

namespace engine {

// One layout's values; what is not given keeps the authored value.
struct LayoutPlacement {
    static constexpr float KEEP = -1e30f;
    Vector2 anchorMin{KEEP, KEEP}, anchorMax{KEEP, KEEP}, pivot{KEEP, KEEP};
    Vector2 anchoredPosition{KEEP, KEEP}, sizeDelta{KEEP, KEEP};
    float fontSize = KEEP;
    static void Reflect(StructBuilder<LayoutPlacement>& b);
};

class LayoutVariant final : public Component {
    RONDO_OBJECT(LayoutVariant, Component)
public:
    LayoutPlacement portrait, landscape;

    // Puts the object's rectangle and text in `layout`.
    void Apply(CanvasLayout layout);
    static void Reflect(TypeBuilder& t);

private:
    LayoutPlacement _authored;
    bool _captured = false;
};

}  // namespace engine
