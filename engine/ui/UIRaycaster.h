#pragma once
// Finds the UI graphics under a pointer, front-most first: top canvas first, and within a
// canvas the graphic drawn last first. It goes before the physics raycaster, so UI over the
// level takes the pointer.

#include <vector>

#include "engine/input/Raycaster.h"
#include "engine/ui/Canvas.h"

namespace engine {

class Graphic;
class Transform;

class UIRaycaster final : public IRaycaster {
public:
    static constexpr int PRIORITY = 100;
    UIRaycaster();

    int priority() const override { return PRIORITY; }
    void Raycast(const PointerEventData& e, std::vector<RaycastResult>& out) override;

private:
    void Collect(const Transform& t, const Rect& parentRect, Vector2 point);
    std::vector<Graphic*> _hits;  // scratch, in drawing order
};

}  // namespace engine
