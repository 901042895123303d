/*
 * Answers overlap queries in two stages: a bounding box picks candidate fixtures, then a test
 * passed in by each public method checks the exact shape. Query runs both stages over Box2D's tree
 * and over the bodies kept out of it, feeding one collector, then sorts the hits and removes
 * repeats.
 */
#include "engine/physics/PhysicsWorld2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Box2DFixtures.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {
template <class Test>
class QueryCollector final : public b2QueryCallback {
public:
    QueryCollector(uint32_t mask, std::vector<Collider2D*>& out, Test& test)
        : _mask(mask), _out(out), _test(test) {}
    bool ReportFixture(b2Fixture* f) override {
        Collider2D* c = ColliderOf(f);
        if (!c) return true;
        // A negative layer turns into a huge number here, so the one comparison below rejects both
        // ends and keeps the shift valid.
        auto layer = static_cast<uint32_t>(c->gameObject().layer());
        if (layer < 32 && ((_mask >> layer) & 1u) && _test(f)) _out.push_back(c);
        return true;
    }

private:
    uint32_t _mask;
    std::vector<Collider2D*>& _out;
    Test& _test;
};
}  // namespace

template <class Test>
int PhysicsWorld2D::Query(const b2AABB& box, uint32_t mask, std::vector<Collider2D*>& out,
                          Test test) {
    out.clear();
    if (!_world) return 0;
    QueryCollector<Test> collector(mask, out, test);
    _world->QueryAABB(&collector, box);
    // The tree does not hold disabled bodies, so without this pass their circles would be missing
    // from every query.
    for (Rigidbody2D* body : _bodies) {
        if (body->_b2->IsEnabled()) continue;
        for (Collider2D* c : body->_colliders)
            for (b2Fixture* f : c->_fixtures)
                if (b2TestOverlap(FixtureBox(f), box)) collector.ReportFixture(f);
    }
    // Sorting by id gives a stable order and brings together the repeats of a collider with
    // several matching fixtures, which unique needs.
    std::sort(out.begin(), out.end(),
              [](Collider2D* a, Collider2D* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return static_cast<int>(out.size());
}

int PhysicsWorld2D::OverlapPoint(Vector2 point, uint32_t mask, std::vector<Collider2D*>& out) {
    b2Vec2 p(point.x, point.y);
    b2AABB box;
    box.lowerBound = p;
    box.upperBound = p;
    return Query(box, mask, out, [p](b2Fixture* f) { return f->TestPoint(p); });
}

int PhysicsWorld2D::OverlapBox(Vector2 center, Vector2 size, float angleDegrees, uint32_t mask,
                               std::vector<Collider2D*>& out) {
    b2PolygonShape shape;
    // A negative size counts as its absolute value, so -2 gives a half extent of 1, and a zero
    // size still makes a valid polygon.
    shape.SetAsBox(std::max(std::abs(size.x) * 0.5f, MIN_EXTENT),
                   std::max(std::abs(size.y) * 0.5f, MIN_EXTENT));
    // Box2D gives polygons a thin skin by default; without it, the query box does not reach past
    // its own edges.
    shape.m_radius = 0;
    b2Transform xf(b2Vec2(center.x, center.y), b2Rot(angleDegrees * DEG2RAD));
    b2AABB box;
    // The box around the rotated shape: a 2 by 2 square at 45 degrees reaches about 1.41 each way,
    // so corner candidates still need the exact test.
    shape.ComputeAABB(&box, xf, 0);
    return Query(box, mask, out, [&](b2Fixture* f) {
        return b2TestOverlap(&shape, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform());
    });
}

int PhysicsWorld2D::OverlapCircle(Vector2 center, float radius, uint32_t mask,
                                  std::vector<Collider2D*>& out) {
    b2CircleShape shape;
    // A zero or negative radius becomes MIN_EXTENT, so the query acts almost like a point.
    shape.m_radius = std::max(radius, MIN_EXTENT);
    b2Transform xf(b2Vec2(center.x, center.y), b2Rot(0));
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    return Query(box, mask, out, [&](b2Fixture* f) {
        return b2TestOverlap(&shape, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform());
    });
}

}  // namespace engine
