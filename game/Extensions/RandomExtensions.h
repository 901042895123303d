#pragma once
// Sampling of authored ranges from the engine's shared random source.

#include "engine/core/Math.h"

class RandomExtensions {
public:
    // Uniform between range.x and range.y, both ends included.
    static float Random(engine::Vector2 range);
};
