#pragma once
// While enabled, the screen never dims or sleeps; disabled, the device's own setting applies.
//
//   {"type": "PreventScreenTimeout"}

#include "engine/core/Behaviour.h"

class PreventScreenTimeout : public engine::Behaviour {
    RONDO_OBJECT(PreventScreenTimeout, engine::Behaviour)
public:
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder&) {}
};
