#pragma once
// The coloured trail a ball draws: a pooled trail renderer whose points are corrected at
// bounces so that corners are sharp, cut where the ball changes colour, and faded in over one
// trail duration after a colour change.

#include <array>

#include "Framework/PooledObject.h"
#include "Game/Timing/ColorType.h"
#include "engine/render/Gradient.h"

namespace engine {
class TrailRenderer;
}
class AssetSwap;

class Trail : public PooledObject<Trail> {
    RONDO_OBJECT(Trail, PooledObject<Trail>)
public:
    // The renderer drops new points exactly while active.
    void SetActive(bool active);
    // Recolours through the object's AssetSwap and starts the fade-in.
    void SetColor(ColorType color);
    // Seconds a point of the trail lives.
    float Duration();

    // Moves the first point to `position` once the trail holds two points (with a cut).
    void AdjustStart(engine::Vector2 position);
    // Moves the last point to `position` now; with `cut` the trail is broken there.
    void AdjustEnd(engine::Vector2 position, bool cut) { Adjust(position, cut, true); }
    // Draws below trails made later.
    void PushBack();
    // Removes every point.
    void Reset();

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    bool adjustNextFrame() const { return _adjustNextFrame; }
    engine::TrailRenderer* trailRenderer() { return Renderer(); }

private:
    void Adjust(engine::Vector2 position, bool cut, bool end);
    // Looks the renderer, the swap and the configured gradient up on first use.
    engine::TrailRenderer* Renderer();

    engine::Ref<engine::TrailRenderer> _trailRenderer;
    engine::Ref<AssetSwap> assetSwap;
    bool _lookedUp = false;
    std::array<float, engine::Gradient::MAX_KEYS> alphaGradient{};
    int _alphaCount = 0;
    float _duration = 0;
    float endWidth = 0;
    float _fullyActiveTimestamp = 0;
    bool _adjustNextFrame = false;
    engine::Vector2 adjustNextFramePosition{0, 0};
};
