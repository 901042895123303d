#pragma once
// A piece's rule for where on the grid it sits. Alignment runs while levels are authored; at run
// time the snap functions are pure helpers.

#include "engine/core/Behaviour.h"

class Aligned : public engine::Behaviour {
    RONDO_OBJECT(Aligned, engine::Behaviour)
public:
    // The aligned form of `position` (z passed through).
    virtual engine::Vector3 Align(engine::Vector3 position) const = 0;
};
