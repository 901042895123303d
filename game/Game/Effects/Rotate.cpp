/*
 * Adds a turn to the local rotation each frame, scaled by frame time: 90 degrees per second over
 * 0.02 seconds gives 1.8 degrees.
 */
#include "Game/Effects/Rotate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

RONDO_REGISTER(Rotate);

void Rotate::Reflect(engine::TypeBuilder& t) {
    t.Field("speed", &Rotate::speed);
}

void Rotate::Update() {
    float degrees = speed * static_cast<float>(engine::Time::deltaTime());
    engine::Quaternion turn = engine::Quaternion::AngleAxis(degrees, {0, 0, -1});
    transform().SetLocalRotation(transform().localRotation() * turn);
}
