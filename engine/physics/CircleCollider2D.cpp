/*
 * Supplies one circle piece centred on the inherited offset; a changed radius goes through
 * ShapeChanged.
 */
#include "engine/physics/CircleCollider2D.h"

namespace engine {

RONDO_REGISTER(CircleCollider2D);

void CircleCollider2D::Reflect(TypeBuilder& t) {
    t.Field("radius", &CircleCollider2D::_radius);
}

void CircleCollider2D::SetRadius(float radius) {
    if (radius == _radius) return;
    _radius = radius;
    ShapeChanged();
}

bool CircleCollider2D::BuildShape(std::vector<ShapePiece>& out) const {
    // NaN fails this comparison too, so it yields no shape.
    if (!(_radius > 0)) return false;
    ShapePiece piece;
    piece.circle = true;
    piece.center = offset();
    piece.radius = _radius;
    out.push_back(piece);
    return true;
}

}  // namespace engine
