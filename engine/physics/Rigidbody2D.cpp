/*
 * Keeps a body's settings in the component and mirrors them into its Box2D body while it has one.
 * Getters prefer the live Box2D state and fall back to the Transform or the stored fields when _b2
 * is null. Joining, leaving, teleports and type changes go through the current PhysicsWorld2D, and
 * are skipped if there is none.
 */
#include "engine/physics/Rigidbody2D.h"

#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

RONDO_REGISTER(Rigidbody2D);

Rigidbody2D::~Rigidbody2D() {
    // The world holds raw pointers to its bodies, so one that still has a Box2D body or attached
    // colliders must be forgotten before its memory goes.
    if (auto* world = PhysicsWorld2D::Current(); world && (_b2 || !_colliders.empty()))
        world->ForgetBody(*this);
}

void Rigidbody2D::Reflect(TypeBuilder& t) {
    t.Field("bodyType", &Rigidbody2D::_bodyType)
        .Field("simulated", &Rigidbody2D::_simulated)
        .Field("gravityScale", &Rigidbody2D::_gravityScale)
        .Field("velocity", &Rigidbody2D::_velocity);
}

void Rigidbody2D::OnEnable() {
    if (auto* world = PhysicsWorld2D::Current()) world->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (auto* world = PhysicsWorld2D::Current()) world->RemoveBody(*this, true);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == _bodyType) return;
    // Gravity changes only Box2D's velocity, so a body set to (2, 0) may by now move at (2, -3);
    // the field must catch up before the type changes. A static body has no motion to save, so the
    // stored value stays.
    if (_b2 && _bodyType != RigidbodyType2D::Static) {
        b2Vec2 v = _b2->GetLinearVelocity();
        _velocity = {v.x, v.y};
    }
    _bodyType = type;
    if (auto* world = PhysicsWorld2D::Current()) world->ApplyBodyType(*this);
}

void Rigidbody2D::SetSimulated(bool value) {
    if (value == _simulated) return;
    _simulated = value;
    auto* world = PhysicsWorld2D::Current();
    if (!world) return;
    if (value)
        world->AddBody(*this);
    else
        world->RemoveBody(*this, true);
}

void Rigidbody2D::SetGravityScale(float scale) {
    _gravityScale = scale;
    // Kinematic bodies are Box2D dynamic bodies too, so handing them the scale could make them
    // fall; for them it is only stored.
    if (_b2 && _bodyType == RigidbodyType2D::Dynamic) _b2->SetGravityScale(scale);
}

Vector2 Rigidbody2D::position() const {
    if (_b2) {
        b2Vec2 p = _b2->GetPosition();
        return {p.x, p.y};
    }
    return transform().position();
}

void Rigidbody2D::SetPosition(Vector2 p) {
    Transform& t = transform();
    t.SetPosition({p.x, p.y, t.position().z});
    if (auto* world = PhysicsWorld2D::Current()) world->TeleportBody(*this, p);
}

float Rigidbody2D::rotation() const {
    if (_b2) return _b2->GetAngle() * RAD2DEG;
    return transform().eulerAngles().z;
}

Vector2 Rigidbody2D::velocity() const {
    if (_b2 && _bodyType != RigidbodyType2D::Static) {
        b2Vec2 v = _b2->GetLinearVelocity();
        return {v.x, v.y};
    }
    return _bodyType == RigidbodyType2D::Static ? Vector2{} : _velocity;
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    if (_bodyType == RigidbodyType2D::Static) return;
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) v = {};  // Box2D asserts on either
    _velocity = v;
    if (_b2) _b2->SetLinearVelocity(b2Vec2(v.x, v.y));
}

void Rigidbody2D::MovePosition(Vector2 p) {
    if (!_b2 || _bodyType == RigidbodyType2D::Static) {
        SetPosition(p);  // nothing steps it: it is there at once
        return;
    }
    // There is one target, so a second call before the next step replaces the first.
    _moveTarget = p;
    _movePending = true;
}

}  // namespace engine
