/*
 * Keeps a list of timestamped points and draws them as a ribbon. Advance drops the expired points
 * from the front and appends the object's position at the back. Render gives each point two
 * vertices, with width and colour taken from the point's age, and bounds encloses the same points.
 * Expiry relies on births that never decrease along the list, so new points belong at the back.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderContext.h"

namespace engine {

void TrailRenderer::Reflect(TypeBuilder& t) {
    t.Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("colorGradient", &TrailRenderer::_colorGradient);
}

TrailRenderer::TrailRenderer() {
    _points.reserve(64);
}

// With no engine running the clock stands at 0, so points can still be added and read but do not
// age.
double TrailRenderer::Now() const {
    return Engine::HasCurrent() ? Time::time() : 0.0;
}

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return _points[static_cast<size_t>(index)].position;
}

void TrailRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) return;
    _points[static_cast<size_t>(index)].position = position;
}

// The return value is the number stored, not the number copied: with 25 points and a capacity of
// 10 it fills 10 and returns 25.
int TrailRenderer::GetPositions(Vector3* out, int capacity) const {
    int n = std::min(capacity, positionCount());
    for (int i = 0; i < n; ++i) out[i] = _points[static_cast<size_t>(i)].position;
    return positionCount();
}

// The points share one birth time, so they have the same width and colour and expire together.
void TrailRenderer::SetPositions(const Vector3* positions, int count) {
    _points.clear();
    double now = Now();
    for (int i = 0; i < count; ++i) _points.push_back({positions[i], now});
}

// Neither `emitting` nor `minVertexDistance` is consulted here; the point is always stored.
void TrailRenderer::AddPosition(Vector3 position) {
    _points.push_back({position, Now()});
}
void TrailRenderer::Clear() {
    _points.clear();
}

void TrailRenderer::Advance(double) {
    const double now = Now();
    // Oldest first, so the expired points are a prefix.
    size_t expired = 0;
    while (expired < _points.size() && now - _points[expired].birth > static_cast<double>(time))
        ++expired;
    if (expired > 0)
        _points.erase(_points.begin(), _points.begin() + static_cast<std::ptrdiff_t>(expired));
    // Expiry comes before this check, so a trail that has stopped emitting still fades away.
    if (!emitting) return;
    Vector3 head = transform().position();
    // The newest point is the last one dropped, so the ribbon may end up to minVertexDistance
    // short of the object. When the last point expires on an object at rest, a new one is dropped
    // at once.
    if (_points.empty() || Vector2::Distance(_points.back().position, head) >= minVertexDistance)
        _points.push_back({head, now});
}

Bounds TrailRenderer::bounds() const {
    if (_points.empty()) return {transform().position(), {}};
    Vector3 lo = _points[0].position, hi = lo;
    for (auto& p : _points) {
        lo = {std::min(lo.x, p.position.x), std::min(lo.y, p.position.y), lo.z};
        hi = {std::max(hi.x, p.position.x), std::max(hi.y, p.position.y), hi.z};
    }
    // Half the larger width is added on each side. Points from x = 2 to 6 with widths 1 and 0 give
    // centre 4 and extent 2 + 0.5 = 2.5.
    float pad = std::max(startWidth, endWidth) * 0.5f;
    Vector3 e = (hi - lo) * 0.5f + Vector3{pad, pad, 0};
    return {(lo + hi) * 0.5f, e};
}

void TrailRenderer::Render(RenderContext& ctx) {
    const int n = positionCount();
    // A ribbon needs two points, and `time` divides the age below, so it must be above zero.
    if (n < 2 || time <= 0) return;
    const double now = Now();
    auto& verts = ctx.vertices();
    auto& idx = ctx.indices();
    const SDL_FPoint uv{0.5f, 0.5f};
    // Every point on screen once; each is read by itself and its two neighbours.
    _screen.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        _screen[static_cast<size_t>(i)] =
            ctx.WorldToPixel(_points[static_cast<size_t>(i)].position);
    SDL_FPoint lastDir{1, 0};
    for (int i = 0; i < n; ++i) {
        const Point& p = _points[static_cast<size_t>(i)];
        const SDL_FPoint c = _screen[static_cast<size_t>(i)];
        // Direction through the point from its neighbours; points at the same place (a cut)
        // keep the previous direction so the strip does not collapse.
        const SDL_FPoint a = _screen[static_cast<size_t>(std::max(i - 1, 0))];
        // Clamping the neighbour indices makes the first and last points take the direction of
        // their only segment.
        const SDL_FPoint b = _screen[static_cast<size_t>(std::min(i + 1, n - 1))];
        float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
        SDL_FPoint dir = len > 1e-3f ? SDL_FPoint{dx / len, dy / len} : lastDir;
        lastDir = dir;
        // Miter: keep the strip's edges parallel to both segments at a corner.
        float miter = 1;
        if (i > 0 && i < n - 1) {
            const SDL_FPoint q = _screen[static_cast<size_t>(i + 1)];
            float sx = q.x - c.x, sy = q.y - c.y, sl = std::sqrt(sx * sx + sy * sy);
            // The dot product is the cosine between the averaged direction and the next segment.
            // At a right-angled corner with equal segments it is 0.71, so the ribbon widens by
            // 1.41 there. The floor of 0.5 limits the widening to 2, or a sharp turn would shoot
            // out a long spike.
            if (sl > 1e-3f) miter = 1 / std::max((dir.x * sx + dir.y * sy) / sl, 0.5f);
        }
        // u is the share of its life the point has used. With time 5 and widths 1 to 0, a point 2
        // seconds old has u = 0.4, width 0.6 and so half = 0.3 world units before the miter.
        float u = Mathf::Clamp01(static_cast<float>((now - p.birth) / time));
        float half =
            Mathf::LerpUnclamped(startWidth, endWidth, u) * 0.5f * ctx.pixelsPerUnit() * miter;
        SDL_Color col = RenderContext::ToSdl(_colorGradient.Evaluate(u));
        verts.push_back({{c.x - dir.y * half, c.y + dir.x * half}, col, uv});
        verts.push_back({{c.x + dir.y * half, c.y - dir.x * half}, col, uv});
        if (i > 0) {
            // Point i owns vertices 2i and 2i + 1. For i = 1 the triangles are 0, 1, 2 and 1, 3,
            // 2. Indices count from 0, so the ribbon's vertices must be the first in the context's
            // list.
            int v = 2 * i;
            const int tri[6] = {v - 2, v - 1, v, v - 1, v + 1, v};
            for (int k : tri) idx.push_back(k);
        }
    }
    ctx.Flush(nullptr, material());
}

RONDO_REGISTER(TrailRenderer);

}  // namespace engine
