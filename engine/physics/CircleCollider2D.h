#pragma once
// A circle trigger: {"type": "CircleCollider2D", "radius": 0.2, "offset": [0, 0], "isTrigger":
// true}

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
    RONDO_OBJECT(CircleCollider2D, Collider2D)
public:
    float radius() const { return _radius; }
    void SetRadius(float radius);

    bool BuildShape(std::vector<ShapePiece>& out) const override;
    static void Reflect(TypeBuilder& t);

private:
    float _radius = 0.5f;
};

}  // namespace engine
