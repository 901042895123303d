/*
 * Switches a UI element between its authored placement and those given for compact layouts. The
 * first Apply copies the object's current values as the authored ones; every call then writes
 * fields from the chosen placement, falling back on that copy. As the copy is taken once, a later
 * change to a field that a compact layout gives is overwritten by the next Apply.
 */
#include "engine/ui/LayoutVariant.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"

namespace engine {

void LayoutPlacement::Reflect(StructBuilder<LayoutPlacement>& b) {
    b.Field("anchorMin", &LayoutPlacement::anchorMin)
        .Field("anchorMax", &LayoutPlacement::anchorMax)
        .Field("pivot", &LayoutPlacement::pivot)
        .Field("anchoredPosition", &LayoutPlacement::anchoredPosition)
        .Field("sizeDelta", &LayoutPlacement::sizeDelta)
        .Field("fontSize", &LayoutPlacement::fontSize);
}

void LayoutVariant::Reflect(TypeBuilder& t) {
    t.Field("portrait", &LayoutVariant::portrait).Field("landscape", &LayoutVariant::landscape);
}

namespace {
// x stands for the pair: a vector is given or kept as a whole, never by one axis.
bool Given(Vector2 v) {
    return v.x != LayoutPlacement::KEEP;
}
// Exact comparison is enough, since a field nobody set still holds this very constant.
bool Given(float v) {
    return v != LayoutPlacement::KEEP;
}
}  // namespace

void LayoutVariant::Apply(CanvasLayout layout) {
    auto* rect = GetComponent<RectTransform>();
    auto* text = GetComponent<UIText>();
    // Must run before the first write below: after it the fields may hold compact values, which
    // would then be taken for authored ones.
    if (!_captured) {
        if (rect) {
            _authored.anchorMin = rect->anchorMin;
            _authored.anchorMax = rect->anchorMax;
            _authored.pivot = rect->pivot;
            _authored.anchoredPosition = rect->anchoredPosition;
            _authored.sizeDelta = rect->sizeDelta;
        }
        if (text) _authored.fontSize = text->fontSize;
        _captured = true;
    }
    const LayoutPlacement& chosen = layout == CanvasLayout::Portrait    ? portrait
                                    : layout == CanvasLayout::Landscape ? landscape
                                                                        : _authored;
    // A value a compact layout gives: the chosen layout's, else the authored one. One that no
    // layout gives is left alone (a row or a grid may place the element itself).
    auto put = [&](auto& to, auto LayoutPlacement::*field) {
        if (!Given(portrait.*field) && !Given(landscape.*field)) return;
        // With an authored font size of 24 and 30 given for portrait only, portrait writes 30,
        // while landscape and the reference layout both write 24.
        to = Given(chosen.*field) ? chosen.*field : _authored.*field;
    };
    if (rect) {
        put(rect->anchorMin, &LayoutPlacement::anchorMin);
        put(rect->anchorMax, &LayoutPlacement::anchorMax);
        put(rect->pivot, &LayoutPlacement::pivot);
        put(rect->anchoredPosition, &LayoutPlacement::anchoredPosition);
        put(rect->sizeDelta, &LayoutPlacement::sizeDelta);
    }
    if (text) put(text->fontSize, &LayoutPlacement::fontSize);
}

RONDO_REGISTER(LayoutVariant);

}  // namespace engine
