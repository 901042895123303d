#pragma once
// Keeps the object upright in the world every frame, however its parents turn.
//
//   {"type": "KeepStraight"}

#include "engine/core/Behaviour.h"

class KeepStraight : public engine::Behaviour {
    RONDO_OBJECT(KeepStraight, engine::Behaviour)
public:
    void Update() override;
    static void Reflect(engine::TypeBuilder&) {}
};
