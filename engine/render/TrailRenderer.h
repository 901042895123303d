#pragma once
// A trail behind a moving object: points dropped as it moves, each living `time` seconds of
// scaled game time, drawn as one triangle strip whose width and colour run from the newest
// point (start) to the oldest (end). Index 0 is the oldest stored point, the last the newest.

#include <vector>

#include <SDL2/SDL_rect.h>

#include "engine/render/Gradient.h"
#include "engine/render/Renderer.h"

namespace engine {

class TrailRenderer final : public Renderer {
    RONDO_OBJECT(TrailRenderer, Renderer)
public:
    TrailRenderer();

    float time = 5;  // seconds a point lives
    float startWidth = 1, endWidth = 0;
    float minVertexDistance = 0.1f;
    bool emitting = true;

    const Gradient& colorGradient() const { return _colorGradient; }
    void SetColorGradient(const Gradient& g) { _colorGradient = g; }
    // Convenience for the gradient's first and last keys' ends: the colours at 0 and 1.
    Color startColor() const { return _colorGradient.Evaluate(0); }
    Color endColor() const { return _colorGradient.Evaluate(1); }

    int positionCount() const { return static_cast<int>(_points.size()); }
    Vector3 GetPosition(int index) const;
    // Out-of-range indices are ignored. The point keeps its age.
    void SetPosition(int index, Vector3 position);
    // Copies up to `capacity` points into `out`; returns how many there are.
    int GetPositions(Vector3* out, int capacity) const;
    // Replaces the points; they count as dropped now.
    void SetPositions(const Vector3* positions, int count);
    void AddPosition(Vector3 position);
    void Clear();

    Bounds bounds() const override;
    void Advance(double deltaTime) override;
    void Render(RenderContext& ctx) override;

    static void Reflect(TypeBuilder& t);

private:
    struct Point {
        Vector3 position;
        double birth;
    };
    double Now() const;
    Gradient _colorGradient;
    std::vector<Point> _points;
    std::vector<SDL_FPoint> _screen;  // the points on screen while drawing; grows once
};

}  // namespace engine
