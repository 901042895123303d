#pragma once
// Component-wise helpers on 2D vectors.

#include "engine/core/Math.h"

class GeomeryExtensions {
public:
    static float Min(engine::Vector2 vector) { return vector.x < vector.y ? vector.x : vector.y; }
    static float Max(engine::Vector2 vector) { return vector.x > vector.y ? vector.x : vector.y; }
    static engine::Vector2 Abs(engine::Vector2 vector);
    // -1 for a negative component, +1 otherwise (0 gives +1).
    static engine::Vector2 Sign(engine::Vector2 vector);
    // 0 for a component within [-tolerance, tolerance], else -1 or +1.
    static engine::Vector2 Sign(engine::Vector2 vector, float tolerance);
};
