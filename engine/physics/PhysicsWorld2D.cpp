#include "engine/physics/PhysicsWorld2D.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

using Installed = CurrentSystem<PhysicsWorld2D>;

// Box2D welds polygon points closer than half its linear slop; anything thinner is empty.
constexpr float MIN_EXTENT = 0.5f * b2_linearSlop;
constexpr float POSE_TOLERANCE = 1e-5f;

// Box2D asserts on values that are not finite and loses its precision far from the origin, so
// what reaches it lies within MAX_EXTENT: a value beyond is clamped, and said once a run.
constexpr float MAX_EXTENT = 100000;
struct RangeWarning {
    bool said = false;
};

float Sane(float v, const Component& who) {
    if (std::isfinite(v) && std::abs(v) <= MAX_EXTENT) return v;
    if (bool& said = Engine::Current().Local<RangeWarning>().said; !said) {
        said = true;
        Debug::EngineLog(LogType::Warning,
                         "Physics: '" + who.gameObject().name() + "' (" + who.TypeName() +
                             ") has a position, size or speed beyond 100000 units or not a "
                             "number; it is clamped");
    }
    return std::isfinite(v) ? std::clamp(v, -MAX_EXTENT, MAX_EXTENT) : 0.0f;
}
b2Vec2 Sane(float x, float y, const Component& who) {
    return {Sane(x, who), Sane(y, who)};
}

Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

// Radians about the view axis of a rotation that is, in 2D, only about that axis.
float AngleOf(Quaternion q) {
    return std::atan2(2 * (q.w * q.z + q.x * q.y), 1 - 2 * (q.x * q.x + q.z * q.z));
}

uint64_t PairKey(const Collider2D& a, const Collider2D& b) {
    auto ia = static_cast<uint32_t>(a.GetInstanceID()),
         ib = static_cast<uint32_t>(b.GetInstanceID());
    if (ia > ib) std::swap(ia, ib);
    return (static_cast<uint64_t>(ia) << 32) | ib;
}

// World point -> the frame of a Box2D body.
Vector2 ToFrame(const b2Transform& frame, Vector3 world) {
    b2Vec2 local = b2MulT(frame, b2Vec2(world.x, world.y));
    return {local.x, local.y};
}

// Box2D looks for new pairs only after a move or a new fixture; a refilter alone is neither.
void TouchBody(b2Body* body) {
    body->SetTransform(body->GetPosition(), body->GetAngle());
}

bool Differs(float a, float b) {
    return std::abs(a - b) > POSE_TOLERANCE;
}

float PolygonArea(const b2Vec2* p, int n) {
    float area = 0;
    for (int i = 0; i < n; ++i) area += b2Cross(p[i], p[(i + 1) % n]);
    return 0.5f * area;
}

// Box2D only asserts on degenerate polygons; keep them out.
bool UsablePolygon(const b2Vec2* p, int n) {
    if (n < 3) return false;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (b2DistanceSquared(p[i], p[j]) < MIN_EXTENT * MIN_EXTENT) return false;
    float area = std::abs(PolygonArea(p, n));
    float longest = 0;
    for (int i = 0; i < n; ++i) longest = std::max(longest, b2Distance(p[i], p[(i + 1) % n]));
    return area > longest * b2_linearSlop;
}

// Balls out of Box2D's tree meet each other through cells of this size, so a circle is kept
// out only up to the cell's size (a larger one would sit in too many cells).
constexpr float GRID_CELL = 1.0f;
constexpr float GRID_MAX_RADIUS = GRID_CELL;
// Box2D counts shapes within a hair of each other as touching: pairs are looked for that much
// wider than the shapes.
constexpr float PAIR_MARGIN = 0.01f;
constexpr int CELL_BIAS = 1 << 28;  // cell coordinates of positions within MAX_EXTENT fit above

b2AABB FixtureBox(b2Fixture* f) {
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
    box.lowerBound -= b2Vec2(PAIR_MARGIN, PAIR_MARGIN);
    box.upperBound += b2Vec2(PAIR_MARGIN, PAIR_MARGIN);
    return box;
}

int CellOf(float v) {
    return static_cast<int>(std::floor(v / GRID_CELL));
}

uint64_t CellKey(uint64_t layer, int x, int y) {
    return (layer << 58) | (static_cast<uint64_t>(x + CELL_BIAS) << 29) |
           static_cast<uint64_t>(y + CELL_BIAS);
}

}  // namespace

class PhysicsWorld2D::Filter final : public b2ContactFilter {
public:
    explicit Filter(PhysicsWorld2D& world) : _world(world) {}
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        return a && b && a != b && _world.PairAllowed(*a, *b);
    }

private:
    PhysicsWorld2D& _world;
};

PhysicsWorld2D::PhysicsWorld2D(ProjectSettings& settings)
    : _settings(settings), _filter(std::make_unique<Filter>(*this)) {
    _world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
    // A sleeping body stops reporting contacts, even when teleported.
    _world->SetAllowSleeping(false);
    _world->SetContactFilter(_filter.get());
    Installed::Set(this);
}

PhysicsWorld2D::~PhysicsWorld2D() {
    OnShutdown();
}

PhysicsWorld2D* PhysicsWorld2D::Current() {
    return Installed::Get();
}

void PhysicsWorld2D::OnShutdown() {
    if (!_world) return;
    // Scenes are gone by now; anything left must not point into the world that goes.
    for (Collider2D* c : _colliders) {
        c->_registered = false;
        c->_worldIndex = -1;
        c->_fixtures.clear();
        c->_staticBody = nullptr;
        c->_body = nullptr;
    }
    for (Rigidbody2D* b : _bodies) {
        b->_b2 = nullptr;
        b->_worldIndex = -1;
    }
    _colliders.clear();
    _bodies.clear();
    _contacts.clear();
    _world.reset();
    Installed::Clear(this);
}

Vector2 PhysicsWorld2D::gravity() const {
    b2Vec2 g = _world->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld2D::SetGravity(Vector2 gravity) {
    _world->SetGravity(b2Vec2(gravity.x, gravity.y));
}

bool PhysicsWorld2D::PairAllowed(const Collider2D& a, const Collider2D& b) const {
    if (!a._isTrigger && !b._isTrigger) return false;
    return _settings.LayersCollide(a.gameObject().layer(), b.gameObject().layer());
}

// ---- colliders --------------------------------------------------------------------------------

void PhysicsWorld2D::AddCollider(Collider2D& c) {
    if (c._registered) return;
    c._registered = true;
    c._worldIndex = static_cast<int>(_colliders.size());
    _colliders.push_back(&c);
    c._body = c.GetComponentInParent<Rigidbody2D>();
    if (c._body) c._body->_colliders.push_back(&c);
    if (!c._body || c._body->_b2) CreateFixtures(c);
}

void PhysicsWorld2D::RemoveCollider(Collider2D& c, bool callbacks) {
    if (!c._registered) return;
    DestroyFixtures(c);
    size_t start = _pending.size();
    PushEndedContacts(callbacks);
    auto i = static_cast<size_t>(c._worldIndex);
    _colliders[i] = _colliders.back();
    _colliders[i]->_worldIndex = static_cast<int>(i);
    _colliders.pop_back();
    c._registered = false;
    c._worldIndex = -1;
    if (c._body) std::erase(c._body->_colliders, &c);
    c._body = nullptr;
    if (callbacks) DeliverFrom(start);
}

void PhysicsWorld2D::RebuildCollider(Collider2D& c) {
    if (c._fixtures.empty() && !c._registered) return;
    DestroyFixtures(c);
    if (!c._body || c._body->_b2) CreateFixtures(c);
    // A shape that became empty leaves its contacts.
    size_t start = _pending.size();
    PushEndedContacts(true);
    DeliverFrom(start);
}

void PhysicsWorld2D::RefilterCollider(Collider2D& c) {
    for (b2Fixture* f : c._fixtures) f->Refilter();
    if (!c._fixtures.empty()) TouchBody(c._fixtures.front()->GetBody());
}

void PhysicsWorld2D::CreateFixtures(Collider2D& c) {
    _pieces.clear();
    if (!c.BuildShape(_pieces)) {
        if (!c._warnedEmpty) {
            Debug::LogWarning(std::string(c.TypeName()) + " on '" + c.gameObject().name() +
                              "': the shape is empty; it takes no part in the physics");
            c._warnedEmpty = true;
        }
        return;
    }
    Transform& t = c.transform();
    Vector3 position = t.position();
    float angle = AngleOf(t.rotation());
    b2Body* target = c._body ? c._body->_b2 : nullptr;
    if (!target) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = Sane(position.x, position.y, c);
        def.angle = Sane(angle, c);
        c._staticBody = _world->CreateBody(&def);
        target = c._staticBody;
    }
    const b2Transform& frame = target->GetTransform();
    c._builtPosition = ToFrame(frame, position);
    c._builtAngle = angle - target->GetAngle();
    c._builtScale = t.lossyScale();

    b2FixtureDef def;
    def.isSensor = true;
    def.density = 1;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    for (const ShapePiece& piece : _pieces) {
        if (piece.circle) {
            b2CircleShape circle;
            Vector2 p = ToFrame(frame, t.TransformPoint({piece.center.x, piece.center.y, 0}));
            circle.m_p = Sane(p.x, p.y, c);
            circle.m_radius = Sane(
                piece.radius * std::max(std::abs(c._builtScale.x), std::abs(c._builtScale.y)), c);
            if (!(circle.m_radius > MIN_EXTENT)) continue;
            def.shape = &circle;
            c._fixtures.push_back(target->CreateFixture(&def));
            continue;
        }
        b2Vec2 points[ShapePiece::MAX_POINTS];
        int n = std::min(piece.count, ShapePiece::MAX_POINTS);
        for (int i = 0; i < n; ++i) {
            Vector2 p = ToFrame(frame, t.TransformPoint({piece.points[i].x, piece.points[i].y, 0}));
            points[i] = Sane(p.x, p.y, c);
        }
        if (!UsablePolygon(points, n)) continue;
        b2PolygonShape polygon;
        polygon.Set(points, n);
        // No skin: with sensors only it would just make every shape touch earlier.
        polygon.m_radius = 0;
        def.shape = &polygon;
        c._fixtures.push_back(target->CreateFixture(&def));
    }
    if (c._fixtures.empty() && c._staticBody) {
        _world->DestroyBody(c._staticBody);
        c._staticBody = nullptr;
    }
}

void PhysicsWorld2D::DestroyFixtures(Collider2D& c) {
    if (c._staticBody) {
        _world->DestroyBody(c._staticBody);
        c._staticBody = nullptr;
    } else {
        for (b2Fixture* f : c._fixtures) f->GetBody()->DestroyFixture(f);
    }
    c._fixtures.clear();
}

// ---- bodies -----------------------------------------------------------------------------------

void PhysicsWorld2D::AddBody(Rigidbody2D& b) {
    if (b._b2 || !b._simulated || !b.isActiveAndEnabled()) return;
    CreateBody(b);
    // Colliders enabled before this body was are static so far: they move over to it.
    _attachScratch.clear();
    b.GetComponentsInChildren(_attachScratch);
    bool moved = false;
    for (Collider2D* c : _attachScratch)
        moved |= c->_registered && c->_body != &b && c->GetComponentInParent<Rigidbody2D>() == &b;
    if (moved) {
        std::vector<Ref<Collider2D>> movers(_attachScratch.begin(), _attachScratch.end());
        for (auto& r : movers) {
            Collider2D* c = r.get();
            if (!c || !c->_registered || c->_body == &b ||
                c->GetComponentInParent<Rigidbody2D>() != &b)
                continue;
            RemoveCollider(*c, true);
            if (r && c->isActiveAndEnabled()) AddCollider(*c);
        }
    }
    if (!b._b2) return;
    for (Collider2D* c : b._colliders)
        if (c->_registered && c->_fixtures.empty()) CreateFixtures(*c);
}

void PhysicsWorld2D::CreateBody(Rigidbody2D& b) {
    Transform& t = b.transform();
    Vector3 p = t.position();
    b2BodyDef def;
    def.type = b._bodyType == RigidbodyType2D::Static ? b2_staticBody : b2_dynamicBody;
    def.position = Sane(p.x, p.y, b);
    def.angle = Sane(AngleOf(t.rotation()), b);
    def.fixedRotation = true;
    def.allowSleep = false;
    def.gravityScale = b._bodyType == RigidbodyType2D::Dynamic ? b._gravityScale : 0;
    if (b._bodyType != RigidbodyType2D::Static)
        def.linearVelocity = Sane(b._velocity.x, b._velocity.y, b);
    b._b2 = _world->CreateBody(&def);
    b._written = {p.x, p.y};
    b._writtenAngle = def.angle;
    b._worldIndex = static_cast<int>(_bodies.size());
    _bodies.push_back(&b);
}

void PhysicsWorld2D::RemoveBody(Rigidbody2D& b, bool callbacks) {
    if (!b._b2) return;
    if (b._bodyType != RigidbodyType2D::Static) {
        b2Vec2 v = b._b2->GetLinearVelocity();
        b._velocity = {v.x, v.y};
    }
    for (Collider2D* c : b._colliders) c->_fixtures.clear();  // they go with the body
    _world->DestroyBody(b._b2);
    b._b2 = nullptr;
    auto i = static_cast<size_t>(b._worldIndex);
    _bodies[i] = _bodies.back();
    _bodies[i]->_worldIndex = static_cast<int>(i);
    _bodies.pop_back();
    b._worldIndex = -1;
    b._movePending = false;
    size_t start = _pending.size();
    PushEndedContacts(callbacks);
    if (callbacks) DeliverFrom(start);
}

void PhysicsWorld2D::ForgetBody(Rigidbody2D& b) {
    RemoveBody(b, false);
    auto colliders = std::move(b._colliders);
    b._colliders.clear();
    // The colliders stay where they are, as static ones.
    for (Collider2D* c : colliders) {
        c->_body = nullptr;
        if (c->_registered) CreateFixtures(*c);
    }
}

void PhysicsWorld2D::TeleportBody(Rigidbody2D& b, Vector2 position) {
    if (!b._b2) return;
    b._b2->SetTransform(Sane(position.x, position.y, b), b._b2->GetAngle());
    b._written = position;
}

void PhysicsWorld2D::ApplyBodyType(Rigidbody2D& b) {
    if (!b._b2) return;
    bool isStatic = b._bodyType == RigidbodyType2D::Static;
    if (!isStatic && b._b2->GetType() == b2_staticBody)
        b._b2->SetLinearVelocity(Sane(b._velocity.x, b._velocity.y, b));
    b._b2->SetType(isStatic ? b2_staticBody : b2_dynamicBody);
    b._b2->SetGravityScale(b._bodyType == RigidbodyType2D::Dynamic ? b._gravityScale : 0);
    b._b2->SetFixedRotation(true);
    b._b2->SetAwake(true);
    TouchBody(b._b2);
}

// ---- the step ---------------------------------------------------------------------------------

void PhysicsWorld2D::SyncBody(Rigidbody2D& b) {
    Transform& t = b.transform();
    Vector3 p = t.position();
    float angle = AngleOf(t.rotation());
    if (p.x != b._written.x || p.y != b._written.y || angle != b._writtenAngle) {
        b._b2->SetTransform(Sane(p.x, p.y, b), Sane(angle, b));
        b._written = {p.x, p.y};
        b._writtenAngle = angle;
    }
}

void PhysicsWorld2D::SyncCollider(Collider2D& c) {
    if (c._fixtures.empty()) return;
    Transform& t = c.transform();
    Vector3 scale = t.lossyScale();
    bool rebuild = scale != c._builtScale;
    if (c._staticBody) {
        Vector3 p = t.position();
        float angle = AngleOf(t.rotation());
        b2Vec2 at = c._staticBody->GetPosition();
        if (!rebuild && (p.x != at.x || p.y != at.y || angle != c._staticBody->GetAngle()))
            c._staticBody->SetTransform(Sane(p.x, p.y, c), Sane(angle, c));
    } else if (!rebuild) {
        // A collider on a child of its body: the child may have moved inside the body.
        b2Body* body = c._fixtures.front()->GetBody();
        Vector2 rel = ToFrame(body->GetTransform(), t.position());
        float relAngle = AngleOf(t.rotation()) - body->GetAngle();
        rebuild = Differs(rel.x, c._builtPosition.x) || Differs(rel.y, c._builtPosition.y) ||
                  Differs(std::remainder(relAngle - c._builtAngle, 2 * b2_pi), 0);
    }
    if (rebuild) {
        DestroyFixtures(c);
        CreateFixtures(c);
    }
}

void PhysicsWorld2D::SyncTransforms() {
    for (Rigidbody2D* b : _bodies) SyncBody(*b);
    for (size_t i = 0; i < _colliders.size(); ++i) SyncCollider(*_colliders[i]);
}

void PhysicsWorld2D::OnFixedStep() {
    if (!_world) return;
    auto dt = static_cast<float>(Time::fixedDeltaTime());
    SyncTransforms();
    // Bodies move here rather than in a Box2D step: sensors take no part in Box2D's solver,
    // and its per-island timing would cost more than the motion itself.
    b2Vec2 gravity = _world->GetGravity();
    for (Rigidbody2D* b : _bodies) {
        if (b->_bodyType == RigidbodyType2D::Static) continue;
        b2Vec2 p = b->_b2->GetPosition();
        b2Vec2 next;
        if (b->_movePending) {
            next = Sane(b->_moveTarget.x, b->_moveTarget.y, *b);
            b->_movePending = false;
        } else {
            b2Vec2 v = b->_b2->GetLinearVelocity();
            if (b->_bodyType == RigidbodyType2D::Dynamic && b->_gravityScale != 0) {
                v += (dt * b->_gravityScale) * gravity;
                b->_b2->SetLinearVelocity(v);
            }
            next = Sane(p.x + dt * v.x, p.y + dt * v.y, *b);
        }
        if (next == p) continue;
        b->_b2->SetTransform(next, b->_b2->GetAngle());
        Transform& t = b->transform();
        t.SetPosition({next.x, next.y, t.position().z});
        b->_written = {next.x, next.y};
    }
    // A zero-length step finds the pairs that came near and updates every contact to the new
    // positions, so a contact is reported in the step its shapes first overlap.
    ChooseBroadphase();
    _world->Step(0, 1, 1);
    UpdateContacts();
}

void PhysicsWorld2D::OnLayerChanged(GameObject& go) {
    for (auto& comp : go.components())
        if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && c->_registered)
            RefilterCollider(*c);
}

// ---- contacts ---------------------------------------------------------------------------------

PhysicsWorld2D::Contact* PhysicsWorld2D::FindContact(uint64_t key) {
    auto it = std::lower_bound(_contacts.begin(), _contacts.end(), key,
                               [](const Contact& c, uint64_t k) { return c.key < k; });
    return it != _contacts.end() && it->key == key ? &*it : nullptr;
}

bool PhysicsWorld2D::IsTouching(const Collider2D& a, const Collider2D& b) const {
    uint64_t key = PairKey(a, b);
    auto it = std::lower_bound(_contacts.begin(), _contacts.end(), key,
                               [](const Contact& c, uint64_t k) { return c.key < k; });
    return it != _contacts.end() && it->key == key && it->entered != 0;
}

PhysicsWorld2D::PendingCallback PhysicsWorld2D::MakeCallback(const Contact& c, bool enter,
                                                             uint8_t sides) {
    PendingCallback p;
    p.key = c.key;
    p.enter = enter;
    p.sides = sides;
    p.a = c.a;
    p.b = c.b;
    if (c.a->_body && &c.a->_body->gameObject() != &c.a->gameObject())
        p.bodyA = &c.a->_body->gameObject();
    if (c.b->_body && &c.b->_body->gameObject() != &c.b->gameObject())
        p.bodyB = &c.b->_body->gameObject();
    return p;
}

void PhysicsWorld2D::PushEndedContacts(bool callbacks) {
    size_t keep = 0;
    for (size_t i = 0; i < _contacts.size(); ++i) {
        Contact& c = _contacts[i];
        if (c.a->isSimulated() && c.b->isSimulated()) {
            _contacts[keep++] = c;
            continue;
        }
        if (callbacks && c.entered) _pending.push_back(MakeCallback(c, false, c.entered));
    }
    _contacts.resize(keep);
}

void PhysicsWorld2D::UpdateContacts() {
    _found.clear();
    for (b2Contact* k = _world->GetContactList(); k; k = k->GetNext()) {
        if (!k->IsTouching()) continue;
        Collider2D* a = ColliderOf(k->GetFixtureA());
        Collider2D* b = ColliderOf(k->GetFixtureB());
        if (!a || !b || a == b || !PairAllowed(*a, *b)) continue;
        if (a->GetInstanceID() > b->GetInstanceID()) std::swap(a, b);
        _found.push_back({PairKey(*a, *b), a, b, 0});
    }
    FindGridContacts();
    std::sort(_found.begin(), _found.end(),
              [](const Contact& x, const Contact& y) { return x.key < y.key; });
    _found.erase(std::unique(_found.begin(), _found.end(),
                             [](const Contact& x, const Contact& y) { return x.key == y.key; }),
                 _found.end());

    // Exits first, then enters, each in pair order.
    size_t start = _pending.size();
    size_t i = 0, j = 0;
    while (i < _contacts.size() || j < _found.size()) {
        if (j == _found.size() || (i < _contacts.size() && _contacts[i].key < _found[j].key)) {
            if (_contacts[i].entered)
                _pending.push_back(MakeCallback(_contacts[i], false, _contacts[i].entered));
            ++i;
        } else if (i == _contacts.size() || _found[j].key < _contacts[i].key) {
            ++j;
        } else {
            _found[j].entered = _contacts[i].entered;
            ++i;
            ++j;
        }
    }
    _contacts.swap(_found);
    for (const Contact& c : _contacts)
        if (!c.entered) _pending.push_back(MakeCallback(c, true, 0));
    DeliverFrom(start);
}

// ---- bodies out of Box2D's tree ----------------------------------------------------------------

bool PhysicsWorld2D::OutOfTree(const Rigidbody2D& b) const {
    if (b._b2->GetType() != b2_dynamicBody) return false;
    bool any = false;
    for (const Collider2D* c : b._colliders) {
        int layer = c->gameObject().layer();
        if (layer < 0 || layer >= 32 || _settings.LayersCollide(layer, layer)) return false;
        for (b2Fixture* f : c->_fixtures) {
            if (f->GetType() != b2Shape::e_circle || f->GetShape()->m_radius > GRID_MAX_RADIUS)
                return false;
            any = true;
        }
    }
    return any;
}

void PhysicsWorld2D::ChooseBroadphase() {
    for (Rigidbody2D* b : _bodies) {
        bool out = OutOfTree(*b);
        if (out == b->_b2->IsEnabled()) b->_b2->SetEnabled(!out);
    }
}

namespace {
// The tree's side of the pairs of one circle kept out of it.
template <class Add>
class TreePairs final : public b2QueryCallback {
public:
    explicit TreePairs(Add add) : _add(add) {}
    bool ReportFixture(b2Fixture* f) override {
        _add(f);
        return true;
    }

private:
    Add _add;
};
}  // namespace

void PhysicsWorld2D::AddGridPair(Collider2D& a, b2Fixture* fa, Collider2D& b, b2Fixture* fb) {
    if (&a == &b || !PairAllowed(a, b)) return;
    // Box2D tests a polygon against a circle in that order; two circles test the same either way.
    if (fb->GetType() != b2Shape::e_circle) std::swap(fa, fb);
    if (!b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, fa->GetBody()->GetTransform(),
                       fb->GetBody()->GetTransform()))
        return;
    Collider2D* x = &a;
    Collider2D* y = &b;
    if (x->GetInstanceID() > y->GetInstanceID()) std::swap(x, y);
    _found.push_back({PairKey(*x, *y), x, y, 0});
}

void PhysicsWorld2D::FindGridContacts() {
    uint32_t present = 0;
    for (Rigidbody2D* body : _bodies) {
        if (body->_b2->IsEnabled()) continue;
        for (Collider2D* c : body->_colliders) {
            present |= 1u << c->gameObject().layer();
            for (b2Fixture* f : c->_fixtures) {
                b2AABB box = FixtureBox(f);
                auto* self = c;
                auto* fixture = f;
                TreePairs pairs([&](b2Fixture* other) {
                    if (Collider2D* o = ColliderOf(other)) AddGridPair(*self, fixture, *o, other);
                });
                _world->QueryAABB(&pairs, box);
            }
        }
    }
    // Out-of-tree circles of two layers that meet: through cells, each layer in its own run.
    uint32_t meets[32] = {};
    bool any = false;
    for (int l = 0; l < 32; ++l) {
        if (!((present >> l) & 1u)) continue;
        for (int m = l + 1; m < 32; ++m)
            if (((present >> m) & 1u) && _settings.LayersCollide(l, m)) meets[l] |= 1u << m;
        any = any || meets[l] != 0;
    }
    if (!any) return;
    _grid.clear();
    for (Rigidbody2D* body : _bodies) {
        if (body->_b2->IsEnabled()) continue;
        for (Collider2D* c : body->_colliders) {
            auto layer = static_cast<uint64_t>(c->gameObject().layer());
            for (b2Fixture* f : c->_fixtures) {
                b2AABB box = FixtureBox(f);
                for (int x = CellOf(box.lowerBound.x); x <= CellOf(box.upperBound.x); ++x)
                    for (int y = CellOf(box.lowerBound.y); y <= CellOf(box.upperBound.y); ++y)
                        _grid.push_back({CellKey(layer, x, y), f, c});
            }
        }
    }
    auto byCell = [](const GridEntry& e, uint64_t k) { return e.cell < k; };
    std::sort(_grid.begin(), _grid.end(),
              [](const GridEntry& x, const GridEntry& y) { return x.cell < y.cell; });
    constexpr uint64_t PLACE = (uint64_t{1} << 58) - 1;
    for (const GridEntry& e : _grid) {
        auto layer = static_cast<int>(e.cell >> 58);
        for (uint32_t m = meets[layer]; m; m &= m - 1) {
            uint64_t key = (static_cast<uint64_t>(std::countr_zero(m)) << 58) | (e.cell & PLACE);
            for (auto it = std::lower_bound(_grid.begin(), _grid.end(), key, byCell);
                 it != _grid.end() && it->cell == key; ++it)
                AddGridPair(*e.collider, e.fixture, *it->collider, it->fixture);
        }
    }
}

void PhysicsWorld2D::DeliverFrom(size_t start) {
    for (size_t i = start; i < _pending.size(); ++i) {
        PendingCallback p = _pending[i];  // deliveries below may push more and grow the list
        if (!p.a || !p.b) continue;
        if (!p.enter) {
            if (p.sides & 1) Deliver(*p.a, p.bodyA, *p.b, false);
            if ((p.sides & 2) && p.a && p.b) Deliver(*p.b, p.bodyB, *p.a, false);
            continue;
        }
        Contact* c = FindContact(p.key);
        if (!c || c->entered) continue;
        c->entered = 1;
        Deliver(*p.a, p.bodyA, *p.b, true);
        // The first side may have ended the contact already (it disabled a collider).
        c = FindContact(p.key);
        if (!c || !p.a || !p.b) continue;
        c->entered |= 2;
        Deliver(*p.b, p.bodyB, *p.a, true);
    }
    _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(start), _pending.end());
}

void PhysicsWorld2D::Deliver(Collider2D& self, const Ref<GameObject>& bodyObject, Collider2D& other,
                             bool enter) {
    auto call = [&](GameObject& go) {
        auto& components = go.components();
        for (size_t i = 0; i < components.size() && go.activeInHierarchy(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(components[i].get());
            if (!b) continue;
            if (enter)
                b->OnTriggerEnter2D(other);
            else
                b->OnTriggerExit2D(other);
        }
    };
    Ref<Collider2D> otherAlive(other);
    call(self.gameObject());
    if (GameObject* body = bodyObject.get(); body && otherAlive) call(*body);
}

// ---- queries ----------------------------------------------------------------------------------

namespace {
template <class Test>
class QueryCollector final : public b2QueryCallback {
public:
    QueryCollector(uint32_t mask, std::vector<Collider2D*>& out, Test& test)
        : _mask(mask), _out(out), _test(test) {}
    bool ReportFixture(b2Fixture* f) override {
        Collider2D* c = ColliderOf(f);
        if (!c) return true;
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
    for (Rigidbody2D* body : _bodies) {
        if (body->_b2->IsEnabled()) continue;
        for (Collider2D* c : body->_colliders)
            for (b2Fixture* f : c->_fixtures)
                if (b2TestOverlap(FixtureBox(f), box)) collector.ReportFixture(f);
    }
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
    shape.SetAsBox(std::max(std::abs(size.x) * 0.5f, MIN_EXTENT),
                   std::max(std::abs(size.y) * 0.5f, MIN_EXTENT));
    shape.m_radius = 0;
    b2Transform xf(b2Vec2(center.x, center.y), b2Rot(angleDegrees * DEG2RAD));
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    return Query(box, mask, out, [&](b2Fixture* f) {
        return b2TestOverlap(&shape, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform());
    });
}

int PhysicsWorld2D::OverlapCircle(Vector2 center, float radius, uint32_t mask,
                                  std::vector<Collider2D*>& out) {
    b2CircleShape shape;
    shape.m_radius = std::max(radius, MIN_EXTENT);
    b2Transform xf(b2Vec2(center.x, center.y), b2Rot(0));
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    return Query(box, mask, out, [&](b2Fixture* f) {
        return b2TestOverlap(&shape, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform());
    });
}

// ---- the module ---------------------------------------------------------------------------------

namespace {
void InstallPhysics(Engine& e) {
    auto& world = e.AddSystem<PhysicsWorld2D>(e.settings());
    auto& raw = e.settings().raw();
    if (!raw.contains("physics")) return;
    const Json& physics = raw["physics"];
    if (!physics.is_object()) {
        Debug::LogError("project.json: field 'physics': expected an object, using the defaults");
        return;
    }
    if (physics.contains("gravity")) {
        float g[2] = {0, -9.81f};
        if (ReadFloats(physics["gravity"], g, 2, 2))
            world.SetGravity({g[0], g[1]});
        else
            Debug::LogError("project.json: field 'physics.gravity': expected [x, y], got " +
                            JsonExcerpt(physics["gravity"]));
    }
}
}  // namespace

RONDO_ENGINE_MODULE(Physics2D, 20, InstallPhysics);

}  // namespace engine
