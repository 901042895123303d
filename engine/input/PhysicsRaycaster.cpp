/*
 * Asks the 2D physics for the colliders at the pointer's world position and appends their objects
 * as hits.
 */
#include "engine/input/PhysicsRaycaster.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

namespace engine {

void PhysicsRaycaster::Raycast(const PointerEventData& e, std::vector<RaycastResult>& out) {
    const uint32_t mask = Engine::Current().settings().eventMask;
    Vector3 world = e.worldPosition;
    Physics2D::PointerRaycast({world.x, world.y}, _hits, mask);
    // Larger depth is nearer, so z is negated: z -2 gives 2, z 5 gives -5.
    for (Collider2D* c : _hits)
        out.push_back({Ref<GameObject>(c->gameObject()), -c->transform().position().z});
}

}  // namespace engine
