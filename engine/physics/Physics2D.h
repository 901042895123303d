#pragma once
// Queries of the 2D physics, by layer mask (bit n set: layer n; see LayerMask::GetMask).
// Queries see the colliders as of the last physics step; Physics2D::SyncTransforms applies
// Transform moves made since. Results come in collider creation order. Triggers are hit.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;

class Physics2D {
public:
    static constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;

    // The first collider covering `point`, or nullptr.
    static Collider2D* OverlapPoint(Vector2 point, uint32_t layerMask = ALL_LAYERS);
    // Every collider covering `point`, into `results` (cleared first); returns the count.
    static int OverlapPointAll(Vector2 point, std::vector<Collider2D*>& results,
                               uint32_t layerMask = ALL_LAYERS);
    // Every collider overlapping the box of `size` centred on `point`, turned by `angle` degrees.
    static int OverlapBoxAll(Vector2 point, Vector2 size, float angle,
                             std::vector<Collider2D*>& results, uint32_t layerMask = ALL_LAYERS);
    static Collider2D* OverlapBox(Vector2 point, Vector2 size, float angle,
                                  uint32_t layerMask = ALL_LAYERS);
    static int OverlapCircleAll(Vector2 point, float radius, std::vector<Collider2D*>& results,
                                uint32_t layerMask = ALL_LAYERS);
    static Collider2D* OverlapCircle(Vector2 point, float radius, uint32_t layerMask = ALL_LAYERS);
    // The colliders under a world point for pointer input: front-most (smallest z) first,
    // among equals the one created last first.
    static int PointerRaycast(Vector2 point, std::vector<Collider2D*>& results,
                              uint32_t layerMask = ALL_LAYERS);

    static Vector2 gravity();
    static void SetGravity(Vector2 gravity);
    static void SyncTransforms();
};

}  // namespace engine
