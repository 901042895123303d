#pragma once
// The rectangle of a UI element inside its parent's rectangle (or the canvas): anchors and
// pivot as fractions of the parent, a position of the pivot from the anchors and a size
// added to the anchors' span, in canvas units with y up. The object's local scale scales the
// rectangle about its pivot.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform final : public Component {
    RONDO_OBJECT(RectTransform, Component)
public:
    RectTransform() = default;

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    // The rectangle inside `parentRect` (canvas units, y up).
    Rect ComputeRect(const Rect& parentRect) const;
    // The rectangle in its canvas, walking up the parents; the canvas's own rectangle when the
    // object is not under a canvas.
    Rect rect() const;

    static void Reflect(TypeBuilder& t);
};

}  // namespace engine
