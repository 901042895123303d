#pragma once
// The event system asks its raycasters, highest priority first, for the objects under a
// pointer. The UI raycaster goes before the physics raycaster, so buttons over the level take
// the pointer.

#include <vector>

#include "engine/core/Object.h"
#include "engine/input/PointerEventData.h"

namespace engine {

struct RaycastResult {
    Ref<GameObject> gameObject;
    float depth = 0;  // front-most first within one raycaster: larger depth is nearer
};

class IRaycaster {
public:
    virtual ~IRaycaster() = default;
    // Higher goes first. The physics raycaster is 0, the UI raycaster 100.
    virtual int priority() const = 0;
    // Appends the hits under `e.position`, front-most first.
    virtual void Raycast(const PointerEventData& e, std::vector<RaycastResult>& out) = 0;
};

}  // namespace engine
