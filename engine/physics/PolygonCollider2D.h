#pragma once
// A polygon trigger from one closed outline of points, in either winding:
// {"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [0, 1]], "isTrigger": true}
// A concave outline, or one with more points than a simulation polygon takes, is cut into
// triangles.

#include "engine/physics/Collider2D.h"

namespace engine {

class PolygonCollider2D final : public Collider2D {
    RONDO_OBJECT(PolygonCollider2D, Collider2D)
public:
    const std::vector<Vector2>& points() const { return _points; }
    void SetPoints(std::vector<Vector2> points);

    bool BuildShape(std::vector<ShapePiece>& out) const override;
    static void Reflect(TypeBuilder& t);

private:
    std::vector<Vector2> _points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace engine
