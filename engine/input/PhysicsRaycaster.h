#pragma once
// Finds scene objects under the pointer through their 2D colliders (priority 0), front-most
// (smallest z) first. Only colliders on the project's event mask layers are hit (by default
// every layer but "Ignore Raycast").

#include <vector>

#include "engine/input/Raycaster.h"

namespace engine {

class Collider2D;

class PhysicsRaycaster final : public IRaycaster {
public:
    int priority() const override { return 0; }
    void Raycast(const PointerEventData& e, std::vector<RaycastResult>& out) override;

private:
    std::vector<Collider2D*> _hits;
};

}  // namespace engine
