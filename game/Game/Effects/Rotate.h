#pragma once
// Turns the object steadily, `speed` degrees per second of game time, clockwise on screen for
// a positive speed.
//
//   {"type": "Rotate", "speed": 45}

#include "engine/core/Behaviour.h"

class Rotate : public engine::Behaviour {
    RONDO_OBJECT(Rotate, engine::Behaviour)
public:
    float speed = 0;

    void Update() override;
    static void Reflect(engine::TypeBuilder& t);
};
