/*
 * Makes an object in the world available as a control, listed in the registry while it is enabled.
 * Its label and screen rectangle are worked out anew at each query.
 */
#include "engine/ui/WorldControl.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/ControlRegistry.h"
#include "engine/input/ScreenMapping.h"
#include "engine/physics/Collider2D.h"

namespace engine {

void WorldControl::Reflect(TypeBuilder& t) {
    t.Field("label", &WorldControl::label);
}

void WorldControl::OnEnable() {
    ControlRegistry::Add(*this);
}

void WorldControl::OnDisable() {
    ControlRegistry::Remove(*this);
}

// The view points into the TextMesh's own string, so it must not be kept past a change of that
// text or the end of the mesh.
std::string_view WorldControl::ControlLabel() const {
    const TextMesh* text = label ? label.get() : GetComponentInChildren<TextMesh>();
    return text ? std::string_view(text->text) : std::string_view{};
}

bool WorldControl::ControlRect(Rect& screen) const {
    return ColliderRect(gameObject(), screen);
}

bool WorldControl::ColliderRect(const GameObject& object, Rect& screen) {
    bool any = false;
    Vector3 lo, hi;
    for (auto& c : object.components()) {
        const auto* collider = dynamic_cast<const Collider2D*>(c.get());
        if (!collider || !collider->enabled()) continue;
        const Bounds b = collider->bounds();
        const Vector3 bl = b.min(), tr = b.max();
        // The first collider sets both corners, so the initial values of lo and hi never enter the
        // box.
        if (!any) lo = bl, hi = tr;
        lo = {std::min(lo.x, bl.x), std::min(lo.y, bl.y), std::min(lo.z, bl.z)};
        hi = {std::max(hi.x, tr.x), std::max(hi.y, tr.y), std::max(hi.z, tr.z)};
        any = true;
    }
    // `screen` is left as it was in this case.
    if (!any) return false;
    const IScreenMapping& map = ScreenMapping::Main();
    const Vector2 a = map.WorldToScreenPoint(lo), b = map.WorldToScreenPoint(hi);
    // The mapping may turn an axis round, so the corners are sorted again: (100, 300) and (180,
    // 240) give a rectangle at (100, 240), 80 x 60.
    screen = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
    return true;
}

RONDO_REGISTER(WorldControl);

}  // namespace engine
