#pragma once
// What the physics world's sources share about Box2D's fixtures: the collider a fixture belongs
// to, the box its pairs are looked for in, and the thinnest extent Box2D keeps.

#include <box2d/box2d.h>

#include "engine/physics/Collider2D.h"

namespace engine {

// Box2D welds polygon points closer than half its linear slop; anything thinner is empty.
inline constexpr float MIN_EXTENT = 0.5f * b2_linearSlop;
// Box2D counts shapes within a hair of each other as touching: pairs are looked for that much
// wider than the shapes.
inline constexpr float PAIR_MARGIN = 0.01f;

inline Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

// The fixture's box where it is now, PAIR_MARGIN wider.
inline b2AABB FixtureBox(b2Fixture* f) {
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
    box.lowerBound -= b2Vec2(PAIR_MARGIN, PAIR_MARGIN);
    box.upperBound += b2Vec2(PAIR_MARGIN, PAIR_MARGIN);
    return box;
}

}  // namespace engine
