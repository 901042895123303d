/*
 * Turns an outline of points into the convex pieces that a simulation shape is made of. BuildShape
 * works on a shifted copy of the points, brings it to counter-clockwise order, then emits one
 * polygon if the outline is convex and small enough, or ear-clipped triangles if not. Both the
 * convexity test and the ear clipping read a positive cross product as a left turn, so the winding
 * must be settled before either runs.
 */
#include "engine/physics/PolygonCollider2D.h"

#include <algorithm>

namespace engine {

RONDO_REGISTER(PolygonCollider2D);

namespace {

// Positive when b lies left of the line from o to a: o (0,0), a (1,0), b (0,1) gives 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float SignedArea(const std::vector<Vector2>& p) {
    float area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % p.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return 0.5f * area;
}

// Counter-clockwise outline: every corner turns left (straight corners allowed).
bool IsConvex(const std::vector<Vector2>& p) {
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        if (Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) < -1e-7f) return false;
    return true;
}

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a simple counter-clockwise outline into triangles.
void Triangulate(std::vector<Vector2> p, std::vector<ShapePiece>& out) {
    // Each pass clips one corner or breaks out, so n points yield at most n - 2 triangles.
    size_t guard = p.size() * p.size();
    while (p.size() >= 3 && guard-- > 0) {
        size_t n = p.size();
        bool clipped = false;
        for (size_t i = 0; i < n && !clipped; ++i) {
            Vector2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
            if (Cross(a, b, c) <= 0) continue;  // a reflex or straight corner is no ear
            bool empty = true;
            for (size_t j = 0; j < n && empty; ++j) {
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                empty = !InTriangle(p[j], a, b, c);
            }
            if (!empty) continue;
            ShapePiece piece;
            piece.count = 3;
            piece.points[0] = a;
            piece.points[1] = b;
            piece.points[2] = c;
            out.push_back(piece);
            // This makes n and the indices stale; setting clipped ends the scan, and the next pass
            // reads the size again.
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) break;  // not a simple outline: keep what was cut
    }
}

}  // namespace

void PolygonCollider2D::Reflect(TypeBuilder& t) {
    t.Field("points", &PolygonCollider2D::_points);
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    _points = std::move(points);
    ShapeChanged();
}

bool PolygonCollider2D::BuildShape(std::vector<ShapePiece>& out) const {
    if (_points.size() < 3) return false;
    std::vector<Vector2> p = _points;
    for (Vector2& v : p) v += offset();
    float area = SignedArea(p);
    if (area == 0) return false;
    // A clockwise outline such as (0,0), (0,1), (1,0) has area -0.5 and is reversed here.
    if (area < 0) std::reverse(p.begin(), p.end());
    size_t before = out.size();
    if (p.size() <= static_cast<size_t>(ShapePiece::MAX_POINTS) && IsConvex(p)) {
        ShapePiece piece;
        piece.count = static_cast<int>(p.size());
        std::copy(p.begin(), p.end(), piece.points);
        out.push_back(piece);
    } else {
        Triangulate(std::move(p), out);
    }
    // Pieces are appended, so success is measured by growth, not by out being non-empty.
    return out.size() > before;
}

}  // namespace engine
