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
void Put(Vector2& to, Vector2 from) {
    if (from.x != LayoutPlacement::KEEP) to = from;
}
void Put(float& to, float from) {
    if (from != LayoutPlacement::KEEP) to = from;
}
}  // namespace

void LayoutVariant::Apply(CanvasLayout layout) {
    auto* rect = GetComponent<RectTransform>();
    auto* text = GetComponent<UIText>();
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
    const LayoutPlacement& p = layout == CanvasLayout::Portrait    ? portrait
                               : layout == CanvasLayout::Landscape ? landscape
                                                                   : _authored;
    // From the authored values each time, so that a value one layout gives does not stay on
    // in another that leaves it.
    const LayoutPlacement* sources[] = {&_authored, &p};
    for (const LayoutPlacement* from : sources) {
        if (rect) {
            Put(rect->anchorMin, from->anchorMin);
            Put(rect->anchorMax, from->anchorMax);
            Put(rect->pivot, from->pivot);
            Put(rect->anchoredPosition, from->anchoredPosition);
            Put(rect->sizeDelta, from->sizeDelta);
        }
        if (text) Put(text->fontSize, from->fontSize);
    }
}

RONDO_REGISTER(LayoutVariant);

}  // namespace engine
