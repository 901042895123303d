/*
 * Turns the size and the inherited offset into a single four-cornered piece, and asks for a
 * rebuild when the size really changes.
 */
#include "engine/physics/BoxCollider2D.h"

namespace engine {

RONDO_REGISTER(BoxCollider2D);

void BoxCollider2D::Reflect(TypeBuilder& t) {
    t.Field("size", &BoxCollider2D::_size);
}

void BoxCollider2D::SetSize(Vector2 size) {
    if (size == _size) return;
    _size = size;
    ShapeChanged();
}

bool BoxCollider2D::BuildShape(std::vector<ShapePiece>& out) const {
    // Negated comparisons make NaN count as empty, along with zero and negative sizes.
    if (!(_size.x > 0) || !(_size.y > 0)) return false;
    Vector2 h = _size * 0.5f, o = offset();
    ShapePiece piece;
    piece.count = 4;
    piece.points[0] = {o.x - h.x, o.y - h.y};
    piece.points[1] = {o.x + h.x, o.y - h.y};
    piece.points[2] = {o.x + h.x, o.y + h.y};
    piece.points[3] = {o.x - h.x, o.y + h.y};
    out.push_back(piece);
    return true;
}

}  // namespace engine
