/*
 * Answers point, box and circle queries and forwards gravity and transform syncing to the current
 * physics world. The list forms fill the caller's vector; the single-result forms run the list
 * form on a scratch vector kept in the engine and return its first entry, so they check for an
 * engine first. Without a world, queries find nothing and the setters have no effect.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

namespace {
// Where the single-result queries collect their hits: the running engine's, warm after the first
// query, so they allocate nothing and keep no pointer past their engine.
struct FirstHits {
    std::vector<Collider2D*> list;
};
// One list serves all the single-result queries, so each overwrites the hits of the one before;
// callers get a collider pointer, not the list.
std::vector<Collider2D*>& FirstScratch() {
    return Engine::Current().Local<FirstHits>().list;
}
Collider2D* First(const std::vector<Collider2D*>& hits) {
    return hits.empty() ? nullptr : hits.front();
}
}  // namespace

Collider2D* Physics2D::OverlapPoint(Vector2 point, uint32_t layerMask) {
    if (!Engine::HasCurrent()) return nullptr;
    OverlapPointAll(point, FirstScratch(), layerMask);
    return First(FirstScratch());
}

int Physics2D::OverlapPointAll(Vector2 point, std::vector<Collider2D*>& results,
                               uint32_t layerMask) {
    // Cleared before the world is looked up, so that old hits do not survive a call made while
    // there is no world.
    results.clear();
    auto* world = PhysicsWorld2D::Current();
    return world ? world->OverlapPoint(point, layerMask, results) : 0;
}

int Physics2D::OverlapBoxAll(Vector2 point, Vector2 size, float angle,
                             std::vector<Collider2D*>& results, uint32_t layerMask) {
    results.clear();
    auto* world = PhysicsWorld2D::Current();
    return world ? world->OverlapBox(point, size, angle, layerMask, results) : 0;
}

Collider2D* Physics2D::OverlapBox(Vector2 point, Vector2 size, float angle, uint32_t layerMask) {
    if (!Engine::HasCurrent()) return nullptr;
    OverlapBoxAll(point, size, angle, FirstScratch(), layerMask);
    return First(FirstScratch());
}

int Physics2D::OverlapCircleAll(Vector2 point, float radius, std::vector<Collider2D*>& results,
                                uint32_t layerMask) {
    results.clear();
    auto* world = PhysicsWorld2D::Current();
    return world ? world->OverlapCircle(point, radius, layerMask, results) : 0;
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, uint32_t layerMask) {
    if (!Engine::HasCurrent()) return nullptr;
    OverlapCircleAll(point, radius, FirstScratch(), layerMask);
    return First(FirstScratch());
}

int Physics2D::PointerRaycast(Vector2 point, std::vector<Collider2D*>& results,
                              uint32_t layerMask) {
    int n = OverlapPointAll(point, results, layerMask);
    // Nearer the viewer (smaller z) first; among equals the later-made one, drawn last.
    std::stable_sort(results.begin(), results.end(), [](Collider2D* a, Collider2D* b) {
        // Colliders with z 0 and id 5, z 0 and id 9, and z -1 and id 3 come out as 3, 9, 5.
        float za = a->transform().position().z, zb = b->transform().position().z;
        if (za != zb) return za < zb;
        return a->GetInstanceID() > b->GetInstanceID();
    });
    return n;
}

Vector2 Physics2D::gravity() {
    auto* world = PhysicsWorld2D::Current();
    // The same value a new world starts with, so the default reads alike with or without one.
    return world ? world->gravity() : Vector2{0, -9.81f};
}

void Physics2D::SetGravity(Vector2 gravity) {
    if (auto* world = PhysicsWorld2D::Current()) world->SetGravity(gravity);
}

void Physics2D::SyncTransforms() {
    if (auto* world = PhysicsWorld2D::Current()) world->SyncTransforms();
}

}  // namespace engine
