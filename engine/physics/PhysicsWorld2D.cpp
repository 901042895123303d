/*
 * Tracks which 2D colliders overlap by mirroring them as Box2D sensor fixtures, while the motion
 * of bodies is worked out here and not by Box2D. Colliders and bodies register through AddCollider
 * and AddBody, and their Transforms stay the source of truth. On a fixed step the Transforms are
 * first copied into Box2D, then the bodies are moved and written back, then a zero-length Box2D
 * step refreshes the contacts and UpdateContacts runs. Code that removes or rebuilds shapes queues
 * ended contacts in _pending and delivers them last, because the callbacks may change the very
 * lists being edited.
 */
#include "engine/physics/PhysicsWorld2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Box2DFixtures.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

using Installed = CurrentSystem<PhysicsWorld2D>;

// Absolute slack for both lengths and radians. A child's pose relative to its body is recomputed
// in floats every sync, and without slack the rounding alone would rebuild its fixtures again and
// again.
constexpr float POSE_TOLERANCE = 1e-5f;

// Box2D asserts on values that are not finite and loses its precision far from the origin, so
// what reaches it lies within MAX_EXTENT: a value beyond is clamped, and said once a run.
constexpr float MAX_EXTENT = 100000;
struct RangeWarning {
    bool said = false;
};

// 250000 becomes 100000, while NaN and both infinities become 0. The flag is shared by all
// components, so only the first offender is named in the log.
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

// Radians about the view axis of a rotation that is, in 2D, only about that axis.
float AngleOf(Quaternion q) {
    // The result lies between -pi and pi. A quarter turn has z = w = 0.7071, which gives atan2(1,
    // 0), about 1.5708.
    return std::atan2(2 * (q.w * q.z + q.x * q.y), 1 - 2 * (q.x * q.x + q.z * q.z));
}

// World point -> the frame of a Box2D body.
Vector2 ToFrame(const b2Transform& frame, Vector3 world) {
    // b2MulT applies the inverse of the transform, undoing the translation first and then the
    // rotation. The z coordinate is dropped.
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

// Signed shoelace area: positive for counter-clockwise points, negative for clockwise ones. The
// modulo closes the outline from the last point back to the first. The unit square sums to 2 and
// returns 1.
float PolygonArea(const b2Vec2* p, int n) {
    float area = 0;
    for (int i = 0; i < n; ++i) area += b2Cross(p[i], p[(i + 1) % n]);
    return 0.5f * area;
}

// Box2D only asserts on degenerate polygons; keep them out.
bool UsablePolygon(const b2Vec2* p, int n) {
    if (n < 3) return false;
    // Every pair is compared, not just neighbours, because Box2D welds any two points that are
    // this close, and welding can leave fewer than three.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (b2DistanceSquared(p[i], p[j]) < MIN_EXTENT * MIN_EXTENT) return false;
    float area = std::abs(PolygonArea(p, n));
    float longest = 0;
    for (int i = 0; i < n; ++i) longest = std::max(longest, b2Distance(p[i], p[(i + 1) % n]));
    // Comparing with the longest side turns the area into a thickness test. For a box w by h with
    // w the longer side, w * h > w * b2_linearSlop means h must exceed the slop, however long the
    // box is.
    return area > longest * b2_linearSlop;
}

// Balls out of Box2D's tree meet each other through cells of this size, so a circle is kept
}  // namespace

// Box2D asks this before it pairs two fixtures, and again after a refilter. The a != b test keeps
// the pieces of one collider from pairing with each other.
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

// Box2D keeps only a raw pointer to the filter, so the filter must outlive the b2World. The
// destructor ensures this by resetting the world in OnShutdown, before the members are destroyed.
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

// Fixtures and bodies are not destroyed one by one, since resetting the b2World frees them
// together; the objects only have to drop their pointers first. A second call, such as the
// destructor's after an explicit shutdown, returns at once.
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

// The trigger flags and layers are read at the time of the call. After either changes, existing
// pairs keep the old answer until RefilterCollider makes Box2D ask again.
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
    // A collider whose body exists but is not in the simulation gets no fixtures yet; AddBody
    // creates them once the body has its Box2D counterpart.
    if (!c._body || c._body->_b2) CreateFixtures(c);
}

void PhysicsWorld2D::RemoveCollider(Collider2D& c, bool callbacks) {
    if (!c._registered) return;
    DestroyFixtures(c);
    // Remembers where this call's entries start in _pending. They are delivered only at the end,
    // when the collider is fully unregistered, so a callback finds consistent lists and may add
    // the collider again.
    size_t start = _pending.size();
    PushEndedContacts(callbacks);
    auto i = static_cast<size_t>(c._worldIndex);
    // Swap with the last entry and pop: removing B from A, B, C, D leaves A, D, C, with D now at
    // index 1. If c is itself the last entry, the next line writes its index, so the reset to -1
    // has to come afterwards.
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
    // All fixtures of one collider sit on the same body, so touching the first one's body is
    // enough.
    if (!c._fixtures.empty()) TouchBody(c._fixtures.front()->GetBody());
}

// The collider must have no fixtures or static body when this is called, because fixtures are
// appended and _staticBody is overwritten. On return _fixtures may still be empty, when the shape
// is empty or each piece was too thin. The empty-shape warning is given once per collider.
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
    // SyncCollider compares against these values to notice a child that moved within its body.
    // Scale and relative pose are baked into the vertices below, so a change in either needs new
    // fixtures, not just a moved body.
    c._builtPosition = ToFrame(frame, position);
    c._builtAngle = angle - target->GetAngle();
    c._builtScale = t.lossyScale();

    b2FixtureDef def;
    def.isSensor = true;
    def.density = 1;
    // ColliderOf casts this back, so the fixture must be destroyed before the collider is.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    for (const ShapePiece& piece : _pieces) {
        if (piece.circle) {
            b2CircleShape circle;
            Vector2 p = ToFrame(frame, t.TransformPoint({piece.center.x, piece.center.y, 0}));
            circle.m_p = Sane(p.x, p.y, c);
            // A circle stays a circle under uneven scale by taking the larger axis: radius 0.5
            // with scale (2, 1) becomes 1. The absolute values let a mirrored object keep a
            // positive radius.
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
        // A mirroring scale reverses the winding of the points. That does no harm, as Set builds
        // its own hull and UsablePolygon looks at the absolute area.
        polygon.Set(points, n);
        // No skin: with sensors only it would just make every shape touch earlier.
        polygon.m_radius = 0;
        def.shape = &polygon;
        c._fixtures.push_back(target->CreateFixture(&def));
    }
    // Every piece was skipped. A body left without fixtures would linger in the world, since
    // SyncCollider ignores colliders that have none.
    if (c._fixtures.empty() && c._staticBody) {
        _world->DestroyBody(c._staticBody);
        c._staticBody = nullptr;
    }
}

// Destroying a static body frees its fixtures with it. A Rigidbody2D's body may be shared with
// other colliders, so there only this collider's fixtures go.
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
    // Only colliders whose nearest body is b count; those under a deeper Rigidbody2D stay with
    // that one.
    for (Collider2D* c : _attachScratch)
        moved |= c->_registered && c->_body != &b && c->GetComponentInParent<Rigidbody2D>() == &b;
    if (moved) {
        // RemoveCollider runs callbacks that may destroy objects, or enter AddBody again and
        // refill _attachScratch. Hence the separate list of Refs, and the repeated checks for each
        // entry.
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
    // A callback above may also have taken b itself out of the simulation.
    if (!b._b2) return;
    // Picks up colliders that were attached while the body had no Box2D counterpart. The empty
    // test skips those AddCollider has just built.
    for (Collider2D* c : b._colliders)
        if (c->_registered && c->_fixtures.empty()) CreateFixtures(*c);
}

void PhysicsWorld2D::CreateBody(Rigidbody2D& b) {
    Transform& t = b.transform();
    Vector3 p = t.position();
    b2BodyDef def;
    // Every type but Static becomes a dynamic Box2D body, because Box2D makes no contacts between
    // two bodies of which neither is dynamic. Gravity is kept off the non-Dynamic ones by the zero
    // scale below.
    def.type = b._bodyType == RigidbodyType2D::Static ? b2_staticBody : b2_dynamicBody;
    def.position = Sane(p.x, p.y, b);
    def.angle = Sane(AngleOf(t.rotation()), b);
    def.fixedRotation = true;
    def.allowSleep = false;
    def.gravityScale = b._bodyType == RigidbodyType2D::Dynamic ? b._gravityScale : 0;
    if (b._bodyType != RigidbodyType2D::Static)
        def.linearVelocity = Sane(b._velocity.x, b._velocity.y, b);
    b._b2 = _world->CreateBody(&def);
    // The unclamped position is stored, because SyncBody compares it with the Transform. With the
    // clamped one, a body out of range would look moved on every step.
    b._written = {p.x, p.y};
    b._writtenAngle = def.angle;
    b._worldIndex = static_cast<int>(_bodies.size());
    _bodies.push_back(&b);
}

// The colliders stay registered and attached, only without fixtures, so a later AddBody can
// restore them. The velocity is saved for the same reason: CreateBody starts from it.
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

// Unlike RemoveBody this also detaches the colliders, and it delivers no callbacks. _body has to
// be null before CreateFixtures runs, as that is what makes it create a static body.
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
    // Exact comparison is intended: _written holds the values last exchanged with the Transform,
    // so any difference is a move made from outside, and the body jumps there with its velocity
    // unchanged.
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
        // The fixtures were built in the frame of the collider's own static body, so a move or
        // turn only needs the body placed anew.
        if (!rebuild && (p.x != at.x || p.y != at.y || angle != c._staticBody->GetAngle()))
            c._staticBody->SetTransform(Sane(p.x, p.y, c), Sane(angle, c));
    } else if (!rebuild) {
        // A collider on a child of its body: the child may have moved inside the body.
        b2Body* body = c._fixtures.front()->GetBody();
        Vector2 rel = ToFrame(body->GetTransform(), t.position());
        float relAngle = AngleOf(t.rotation()) - body->GetAngle();
        // AngleOf jumps from pi to -pi, so the same pose can differ by a full turn. The remainder
        // brings a difference of 6.2832 back to about 0 and avoids a needless rebuild.
        rebuild = Differs(rel.x, c._builtPosition.x) || Differs(rel.y, c._builtPosition.y) ||
                  Differs(std::remainder(relAngle - c._builtAngle, 2 * b2_pi), 0);
    }
    if (rebuild) {
        DestroyFixtures(c);
        CreateFixtures(c);
    }
}

void PhysicsWorld2D::SyncTransforms() {
    // Bodies go first, because SyncCollider measures child colliders against their body's
    // transform.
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
        // A pending move covers the whole distance in this one step and replaces velocity and
        // gravity for it; the stored velocity is left as it was.
        if (b->_movePending) {
            next = Sane(b->_moveTarget.x, b->_moveTarget.y, *b);
            b->_movePending = false;
        } else {
            b2Vec2 v = b->_b2->GetLinearVelocity();
            if (b->_bodyType == RigidbodyType2D::Dynamic && b->_gravityScale != 0) {
                // Velocity is updated before position. With dt 0.02, gravity -9.81 and scale 1, a
                // body at rest gets v = -0.1962 and falls 0.003924 in its first step.
                v += (dt * b->_gravityScale) * gravity;
                b->_b2->SetLinearVelocity(v);
            }
            next = Sane(p.x + dt * v.x, p.y + dt * v.y, *b);
        }
        if (next == p) continue;
        b->_b2->SetTransform(next, b->_b2->GetAngle());
        Transform& t = b->transform();
        t.SetPosition({next.x, next.y, t.position().z});
        // Marks the new position as already known, so the next SyncBody does not take it for an
        // outside move. The Transform's z was kept, since physics has no say in depth.
        b->_written = {next.x, next.y};
    }
    // A zero-length step finds the pairs that came near and updates every contact to the new
    // positions, so a contact is reported in the step its shapes first overlap.
    ChooseBroadphase();
    _world->Step(0, 1, 1);
    UpdateContacts();
}

// Only colliders on this object are refiltered, not those on its children, because PairAllowed
// reads the layer of the object that holds the collider.
void PhysicsWorld2D::OnLayerChanged(GameObject& go) {
    for (auto& comp : go.components())
        if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && c->_registered)
            RefilterCollider(*c);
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
    // Without this field, or with a malformed one, the world keeps the gravity set in its
    // constructor, (0, -9.81).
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
