#pragma once
// A 2D body: the colliders on its object and its children move with it. Kinematic bodies move
// only by their velocity and by MovePosition; dynamic ones also fall with gravity. Setting the
// Transform moves the body too (a teleport), at the next physics step.
// {"type": "Rigidbody2D", "bodyType": "Kinematic", "simulated": true}

#include <vector>

#include "engine/core/Behaviour.h"

class b2Body;

namespace engine {

class Collider2D;
class PhysicsWorld2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

template <>
struct EnumNames<RigidbodyType2D> {
    static const std::vector<std::pair<const char*, RigidbodyType2D>>* Table() {
        static const std::vector<std::pair<const char*, RigidbodyType2D>> table{
            {"Dynamic", RigidbodyType2D::Dynamic},
            {"Kinematic", RigidbodyType2D::Kinematic},
            {"Static", RigidbodyType2D::Static}};
        return &table;
    }
};

class Rigidbody2D final : public Behaviour {
    RONDO_OBJECT(Rigidbody2D, Behaviour)
public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return _bodyType; }
    void SetBodyType(RigidbodyType2D type);
    // Off: the body and its colliders leave the simulation (their contacts end).
    bool simulated() const { return _simulated; }
    void SetSimulated(bool value);
    float gravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);

    // Where the simulation has the body (the object's position while not simulated).
    Vector2 position() const;
    // Moves the body and its object there now.
    void SetPosition(Vector2 position);
    // Degrees about the view axis.
    float rotation() const;
    Vector2 velocity() const;
    void SetVelocity(Vector2 velocity);
    // The body arrives at `position` in the next physics step (its velocity is kept).
    void MovePosition(Vector2 position);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder& t);

private:
    friend class PhysicsWorld2D;
    friend class Collider2D;

    RigidbodyType2D _bodyType = RigidbodyType2D::Dynamic;
    bool _simulated = true;
    float _gravityScale = 1;
    Vector2 _velocity;

    // Simulation state, owned by the physics world; never copied.
    b2Body* _b2 = nullptr;
    int _worldIndex = -1;
    std::vector<Collider2D*> _colliders;  // colliders attached to this body
    Vector2 _written;                     // the position last written to or read from the Transform
    float _writtenAngle = 0;              // radians
    bool _movePending = false;
    Vector2 _moveTarget;
};

}  // namespace engine
