/*
 * Collects the graphics under the pointer by walking each root canvas in drawing order and then
 * reading the hits backwards. The scratch list is reused between calls to avoid repeated
 * allocation.
 */
#include "engine/ui/UIRaycaster.h"

#include "engine/ui/CanvasWalk.h"

namespace engine {

UIRaycaster::UIRaycaster() {
    _hits.reserve(32);
}

void UIRaycaster::Raycast(const PointerEventData& e, std::vector<RaycastResult>& out) {
    const auto& canvases = Canvas::sortedCanvases();
    // Falls by one per hit and carries on across canvases: the front-most hit gets 0, the next -1,
    // so a lower canvas never ties with a higher one.
    float depth = 0;
    // Top canvas first; within a canvas, the graphic drawn last is in front.
    for (size_t c = canvases.size(); c-- > 0;) {
        const Canvas& canvas = *canvases[c];
        if (!canvas.isActiveAndEnabled()) continue;
        const Vector2 point = canvas.ScreenToCanvas(e.position);
        _hits.clear();
        WalkCanvas(canvas, [&](Graphic& g, const Rect& rect) {
            if (g.IsRaycastTarget() && rect.Contains(point)) _hits.push_back(&g);
        });
        for (size_t i = _hits.size(); i-- > 0;)
            out.push_back({Ref<GameObject>(_hits[i]->gameObject()), depth--});
    }
    // Leaves no raw graphic pointers behind, as the objects may be destroyed before the next call.
    _hits.clear();
}

}  // namespace engine
