/*
 * Drives a trail renderer found by Renderer, which on first use also saves the configured alphas,
 * end width and lifetime. SetColor sets a time one lifetime ahead, and until then Update blends
 * from an opaque, untapered strip towards those saved values. Point corrections go through Adjust:
 * the end is moved at once, while the start waits in Update until the renderer has two points.
 */
#include "Game/Effects/Trail.h"

#include "Game/Effects/AssetSwap.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/TrailRenderer.h"

engine::TrailRenderer* Trail::Renderer() {
    if (!_lookedUp) {
        // Set before the search, so a missing renderer is not searched for again. The values below
        // must be saved before the fade in Update overwrites them in the renderer.
        _lookedUp = true;
        _trailRenderer = GetComponent<engine::TrailRenderer>();
        assetSwap = GetComponent<AssetSwap>();
        if (auto* r = _trailRenderer.get()) {
            const engine::Gradient& g = r->colorGradient();
            _alphaCount = g.alphaKeyCount();
            for (int i = 0; i < _alphaCount; ++i)
                alphaGradient[static_cast<size_t>(i)] = g.alphaKey(i).alpha;
            _duration = r->time;
            endWidth = r->endWidth;
        }
    }
    return _trailRenderer.get();
}

float Trail::Duration() {
    Renderer();
    return _duration;
}

void Trail::SetActive(bool active) {
    if (auto* r = Renderer()) r->emitting = active;
}

void Trail::SetColor(ColorType color) {
    // Called for its lookup, which fills assetSwap and _duration.
    Renderer();
    if (auto* swap = assetSwap.get()) swap->SetColor(color);
    _fullyActiveTimestamp = static_cast<float>(engine::Time::time()) + _duration;
}

void Trail::AdjustStart(engine::Vector2 position) {
    adjustNextFramePosition = position;
    _adjustNextFrame = true;
}

void Trail::PushBack() {
    if (auto* r = Renderer()) r->SetSortingOrder(r->sortingOrder() - 1);
}

void Trail::Reset() {
    if (auto* r = Renderer()) r->Clear();
}

void Trail::Adjust(engine::Vector2 position, bool cut, bool end) {
    auto* r = Renderer();
    if (!r) return;
    int n = r->positionCount();
    if (n <= 1) return;
    // With five points, a cut at the end sinks point 4 and puts point 3 at the position.
    int i = end ? n - 1 : 0;
    float z = r->GetPosition(i).z;
    if (!cut) {
        r->SetPosition(i, {position.x, position.y, z});
        return;
    }
    // A cut: the point sinks half a unit so the strip breaks there; its neighbour takes the place.
    r->SetPosition(i, {position.x, position.y, z - 0.5f});
    r->SetPosition(end ? n - 2 : 1, {position.x, position.y, z});
}

void Trail::Update() {
    auto* r = Renderer();
    if (!r) return;
    if (_adjustNextFrame && r->positionCount() > 1) {
        Adjust(adjustNextFramePosition, true, false);
        _adjustNextFrame = false;
    }
    float now = static_cast<float>(engine::Time::time());
    if (now > _fullyActiveTimestamp || _duration <= 0) return;
    // From fully opaque and untapered at the colour change to the configured look one
    // duration later.
    float t = (_fullyActiveTimestamp - now) / _duration;
    engine::Gradient g = r->colorGradient();
    // Halfway through, t is 0.5 and a configured alpha of 0.4 shows as 0.4 + 0.6 * 0.5 = 0.7.
    for (int i = 0; i < _alphaCount && i < g.alphaKeyCount(); ++i) {
        engine::GradientAlphaKey key = g.alphaKey(i);
        float a = alphaGradient[static_cast<size_t>(i)];
        key.alpha = a + (1 - a) * t;
        g.SetAlphaKey(i, key);
    }
    r->SetColorGradient(g);
    r->endWidth = endWidth + (r->startWidth - endWidth) * t;
}

void Trail::OnEnable() {
    if (auto* r = Renderer()) r->SetEnabled(true);
}

void Trail::OnDisable() {
    if (auto* r = Renderer()) r->SetEnabled(false);
}

RONDO_REGISTER(Trail);
