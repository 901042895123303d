#pragma once
// The base of the 2D trigger shapes. A collider moves with the nearest Rigidbody2D on its own
// object or a parent; without one it is static. All shapes are sensors: the simulation reports
// overlaps, it never pushes anything.
//
// Trigger enter and exit reach every behaviour of both objects (and of the body's object when
// the collider sits on a child), enabled or not, while the object is active. A pair reports
// when the layer matrix allows it and at least one of the two is a trigger.

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;
class PhysicsWorld2D;

// One convex piece of a collider's shape, in the collider's local space (before its
// transform's scale, rotation and position).
struct ShapePiece {
    static constexpr int MAX_POINTS = 8;
    bool circle = false;
    Vector2 center;    // circle
    float radius = 0;  // circle
    int count = 0;     // polygon
    Vector2 points[MAX_POINTS];
};

class Collider2D : public Behaviour {
    RONDO_OBJECT(Collider2D, Behaviour)
public:
    Collider2D() = default;
    ~Collider2D() override;

    Vector2 offset() const { return _offset; }
    void SetOffset(Vector2 offset);
    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool value);

    // The body this collider moves with, or nullptr for a static collider.
    Rigidbody2D* attachedRigidbody() const { return _body; }
    // True while the collider takes part in the simulation (enabled, active, its body simulated).
    bool isSimulated() const { return !_fixtures.empty(); }
    // World-space box around the shape as the simulation has it; zero size at the object's
    // position while not simulated.
    Bounds bounds() const;
    // Whether the shape, as simulated, covers `worldPoint`.
    bool OverlapPoint(Vector2 worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder& t);

    // Appends the shape's convex pieces; false (with nothing appended) when the shape is empty.
    virtual bool BuildShape(std::vector<ShapePiece>& out) const = 0;

protected:
    // Subclasses call this when their geometry changes at run time.
    void ShapeChanged();

private:
    friend class PhysicsWorld2D;
    friend class Rigidbody2D;

    Vector2 _offset;
    bool _isTrigger = false;

    // Simulation state, owned by the physics world; never copied.
    bool _registered = false;
    int _worldIndex = -1;
    Rigidbody2D* _body = nullptr;
    b2Body* _staticBody = nullptr;  // a static collider's own Box2D body
    std::vector<b2Fixture*> _fixtures;
    // Pose of the shape relative to the Box2D body, and the scale it was built with.
    Vector2 _builtPosition;
    float _builtAngle = 0;
    Vector3 _builtScale;
    bool _warnedEmpty = false;
};

}  // namespace engine
