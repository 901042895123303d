#pragma once
// The one walk over a canvas that drawing and raycasting share, so both see the same
// rectangles in the same order: depth first, parents before children, siblings in order,
// active objects only.

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Calls visit(graphic, rect) for each enabled graphic under `t`, whose parent rectangle is
// `parentRect` (canvas units).
template <class F>
void WalkCanvasTree(const Transform& t, const Rect& parentRect, F& visit) {
    const GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    Rect rect = parentRect;
    if (auto* rt = go.GetComponent<RectTransform>(); rt && !go.GetComponent<Canvas>())
        rect = rt->ComputeRect(parentRect);
    for (auto& c : go.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->enabled()) visit(*g, rect);
    }
    for (const Transform* child : t.children()) WalkCanvasTree(*child, rect, visit);
}

template <class F>
void WalkCanvas(const Canvas& canvas, F&& visit) {
    WalkCanvasTree(canvas.transform(), canvas.rootRect(), visit);
}

}  // namespace engine
