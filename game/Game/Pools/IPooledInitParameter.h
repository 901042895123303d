#pragma once
// What every pool request carries: where a new object goes and under which parent.

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

class IPooledInitParameter {
public:
    virtual ~IPooledInitParameter() = default;
    // Where a new object is placed (world units).
    virtual engine::Vector2 Position() const = 0;
    // The parent a new object is created under, or null for the root of the active scene.
    virtual engine::Transform* Parent() const = 0;
};
