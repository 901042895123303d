#pragma once
// The 2D physics system: one Box2D world per engine, run after every FixedUpdate.
//
// Box2D reports sensor contacts only for pairs with a dynamic body, so every non-static body
// of ours is a Box2D dynamic body (no sleeping, fixed rotation) with sensor fixtures only;
// static colliders get one Box2D static body each. Bodies are moved here by their velocity
// (gravity for our dynamic ones) or to their MovePosition target; then a zero-length Box2D step
// finds the pairs that came near and updates every contact to the new positions (Box2D updates
// contacts at the start of a step), so a contact is reported in the step its shapes first
// overlap.
//
// A body whose colliders are all circles on layers the matrix keeps apart from themselves (the
// balls) is taken out of Box2D's broadphase: its tree would test every ball against every ball
// near it only to have the matrix refuse the pair. Such bodies find their pairs here instead:
// against Box2D's tree for everything else, and through a grid of cells by layer for each other.
//
// Contacts are kept here, per collider pair, so that enter and exit come exactly once and in
// a stable order whatever Box2D does with its own contact objects (a refiltered fixture, a
// body type change, a rebuilt shape).
//
// Its sources: PhysicsWorld2D.cpp the world (colliders, bodies, the step, the module),
// PhysicsWorld2DContacts.cpp the contact bookkeeping (pairs found, enters and exits delivered,
// the grid of the bodies out of the tree), PhysicsWorld2DQueries.cpp the overlap queries.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"

class b2World;
struct b2AABB;

namespace engine {

class Rigidbody2D;
struct ProjectSettings;

class PhysicsWorld2D final : public EngineSystem {
public:
    explicit PhysicsWorld2D(ProjectSettings& settings);
    ~PhysicsWorld2D() override;

    // The running engine's world, or nullptr (no physics module installed).
    static PhysicsWorld2D* Current();

    void OnFixedStep() override;
    void OnLayerChanged(GameObject& go) override;
    void OnShutdown() override;

    // Brings the simulation up to date with Transforms moved since the last step, without
    // stepping (queries see the last step's positions until then).
    void SyncTransforms();

    // Colliders whose shape covers `point` / overlaps the shape, on layers in `mask`, in
    // creation order. Appends to `out` (cleared first) and returns the count.
    int OverlapPoint(Vector2 point, uint32_t mask, std::vector<Collider2D*>& out);
    int OverlapBox(Vector2 center, Vector2 size, float angleDegrees, uint32_t mask,
                   std::vector<Collider2D*>& out);
    int OverlapCircle(Vector2 center, float radius, uint32_t mask, std::vector<Collider2D*>& out);

    Vector2 gravity() const;
    void SetGravity(Vector2 gravity);
    // Colliders and bodies in the simulation now.
    int colliderCount() const { return static_cast<int>(_colliders.size()); }
    int contactCount() const { return static_cast<int>(_contacts.size()); }

    // ---- used by the colliders and bodies -----------------------------------------------------
    void AddCollider(Collider2D& c);
    // Without callbacks only when the collider's own object is being torn down.
    void RemoveCollider(Collider2D& c, bool callbacks);
    void RebuildCollider(Collider2D& c);
    void RefilterCollider(Collider2D& c);
    void AddBody(Rigidbody2D& b);
    void RemoveBody(Rigidbody2D& b, bool callbacks);
    void ForgetBody(Rigidbody2D& b);  // the body component goes away
    void TeleportBody(Rigidbody2D& b, Vector2 position);
    void ApplyBodyType(Rigidbody2D& b);

    class Filter;

private:
    struct Contact {
        uint64_t key;
        Collider2D* a;  // the one with the lower instance id
        Collider2D* b;
        uint8_t entered;  // bit 0: a's side has had its enter, bit 1: b's side
    };
    struct PendingCallback {
        uint64_t key = 0;
        bool enter = false;
        uint8_t sides = 0;  // exits: the sides that had their enter
        Ref<Collider2D> a, b;
        Ref<GameObject> bodyA, bodyB;  // the body's object when it is not the collider's
    };

    void CreateFixtures(Collider2D& c);
    void DestroyFixtures(Collider2D& c);
    void CreateBody(Rigidbody2D& b);
    void SyncBody(Rigidbody2D& b);
    void SyncCollider(Collider2D& c);
    void UpdateContacts();
    // Takes bodies of circles on self-excluded layers out of Box2D's broadphase, and back.
    void ChooseBroadphase();
    bool OutOfTree(const Rigidbody2D& b) const;
    void FindGridContacts();
    void AddGridPair(Collider2D& a, b2Fixture* fa, Collider2D& b, b2Fixture* fb);
    // Drops the contacts of colliders that left the simulation, queueing their exits.
    void PushEndedContacts(bool callbacks);
    PendingCallback MakeCallback(const Contact& c, bool enter, uint8_t sides);
    void DeliverFrom(size_t start);
    void Deliver(Collider2D& self, const Ref<GameObject>& bodyObject, Collider2D& other,
                 bool enter);
    bool PairAllowed(const Collider2D& a, const Collider2D& b) const;
    Contact* FindContact(uint64_t key);
    template <class Test>
    int Query(const b2AABB& box, uint32_t mask, std::vector<Collider2D*>& out, Test test);

    ProjectSettings& _settings;
    std::unique_ptr<Filter> _filter;
    std::unique_ptr<b2World> _world;
    std::vector<Collider2D*> _colliders;    // registered: enabled and active
    std::vector<Rigidbody2D*> _bodies;      // with a Box2D body
    std::vector<Contact> _contacts;         // sorted by key
    std::vector<Contact> _found;            // scratch of one step
    std::vector<PendingCallback> _pending;  // a stack: nested deliveries push above and pop back
    std::vector<ShapePiece> _pieces;        // scratch
    std::vector<Collider2D*> _queryHits;    // scratch
    std::vector<Collider2D*> _attachScratch;
    struct GridEntry {
        uint64_t cell;  // layer, then the cell's x and y
        b2Fixture* fixture;
        Collider2D* collider;
    };
    std::vector<GridEntry> _grid;  // out-of-tree circles, by cell; scratch of one step
};

}  // namespace engine
