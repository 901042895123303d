/*
 * Ties a collider's life cycle and property changes to the current physics world, which fills in
 * the fixtures that the bounds and point tests read. Enabling registers the collider and disabling
 * unregisters it; setters reach the world while it is registered and otherwise just store the
 * value.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

Collider2D::~Collider2D() {
    // Passes false so that no exit callbacks run: the derived part is already destroyed, and
    // handlers would receive half an object.
    if (_registered)
        if (auto* world = PhysicsWorld2D::Current()) world->RemoveCollider(*this, false);
}

void Collider2D::Reflect(TypeBuilder& t) {
    t.Field("offset", &Collider2D::_offset).Field("isTrigger", &Collider2D::_isTrigger);
}

void Collider2D::OnEnable() {
    if (auto* world = PhysicsWorld2D::Current()) world->AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (auto* world = PhysicsWorld2D::Current()) world->RemoveCollider(*this, true);
}

void Collider2D::SetOffset(Vector2 offset) {
    if (offset == _offset) return;
    _offset = offset;
    ShapeChanged();
}

void Collider2D::SetIsTrigger(bool value) {
    if (value == _isTrigger) return;
    _isTrigger = value;
    // The flag decides which pairs are allowed, not the geometry, so the fixtures stay.
    if (auto* world = PhysicsWorld2D::Current(); world && _registered)
        world->RefilterCollider(*this);
}

void Collider2D::ShapeChanged() {
    // A changed shape may warn again if it is empty too.
    _warnedEmpty = false;
    if (auto* world = PhysicsWorld2D::Current(); world && _registered)
        world->RebuildCollider(*this);
}

Bounds Collider2D::bounds() const {
    if (_fixtures.empty()) return {HasGameObject() ? transform().position() : Vector3{}, {}};
    b2AABB box;
    bool first = true;
    for (b2Fixture* f : _fixtures) {
        b2AABB piece;
        f->GetShape()->ComputeAABB(&piece, f->GetBody()->GetTransform(), 0);
        if (first)
            box = piece;
        else
            box.Combine(piece);
        first = false;
    }
    b2Vec2 c = box.GetCenter(), e = box.GetExtents();
    float z = transform().position().z;
    return {{c.x, c.y, z}, {e.x, e.y, 0}};
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
    b2Vec2 p(worldPoint.x, worldPoint.y);
    return std::any_of(_fixtures.begin(), _fixtures.end(),
                       [&](b2Fixture* f) { return f->TestPoint(p); });
}

}  // namespace engine
