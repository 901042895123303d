/*
 * Works out a UI element's rectangle from its anchors, pivot, offset and size. ComputeRect solves
 * one level for a given parent rectangle; rect climbs to the canvas and applies ComputeRect at
 * each level on the way back, without caching, so its cost grows with depth.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Reflect(TypeBuilder& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

Rect RectTransform::ComputeRect(const Rect& parent) const {
    Vector2 lo{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    Vector2 hi{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    // In a parent 200 wide, anchors 0 and 1 with a sizeDelta of -20 give a width of 180; with
    // pivot 0.5 the pivot lies at 100 and the left edge at 10. Equal anchors have no span, so
    // sizeDelta is then the whole size.
    Vector2 size = hi - lo + sizeDelta;
    Vector2 pivotPoint = lo + Vector2::Scale(hi - lo, pivot) + anchoredPosition;
    Vector3 s = HasGameObject() ? transform().localScale() : Vector3::one();
    // Scaling comes after the pivot point is fixed and before the origin is derived from it, which
    // keeps the pivot in place.
    size = Vector2::Scale(size, {s.x, s.y});
    Vector2 origin = pivotPoint - Vector2::Scale(size, pivot);
    // Negative scale mirrors; the rectangle itself stays the right way round.
    if (size.x < 0) origin.x += size.x, size.x = -size.x;
    if (size.y < 0) origin.y += size.y, size.y = -size.y;
    return {origin.x, origin.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    const Canvas* canvas = GetComponentInParent<Canvas>();
    // An empty parent at the origin leaves the anchors without effect, so only offset, size, pivot
    // and scale count.
    if (!canvas) return ComputeRect({0, 0, 0, 0});
    if (&canvas->gameObject() == &gameObject()) return canvas->rootRect();
    const Transform* parent = transform().parent();
    Rect parentRect = canvas->rootRect();
    // A parent without a RectTransform is passed over in favour of the nearest ancestor that has
    // one, much as WalkCanvasTree hands the rectangle down unchanged.
    if (parent && &parent->gameObject() != &canvas->gameObject()) {
        if (auto* prt = parent->gameObject().GetComponent<RectTransform>())
            parentRect = prt->rect();
        else if (auto* up = parent->gameObject().GetComponentInParent<RectTransform>())
            parentRect = up->rect();
    }
    return ComputeRect(parentRect);
}

RONDO_REGISTER(RectTransform);

}  // namespace engine
