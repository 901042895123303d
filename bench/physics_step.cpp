// One fixed physics step (Box2D step, contact update, trigger callbacks) for 1000 moving
// kinematic ball triggers among 200 static box triggers, and the heap allocations it makes.

#include <atomic>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

#include "AllocationCounter.h"
#include "BenchEngine.h"

// Every heap allocation of the process goes through malloc, Box2D's included.
namespace {
std::atomic<long long>& g_allocations = benchsupport::allocations;
}

using namespace engine;

namespace {

constexpr int BALL = 6, BLOCK = 7;
constexpr float WIDTH = 60, HEIGHT = 30;

class ContactCounter final : public Behaviour {
    RONDO_OBJECT(ContactCounter, Behaviour)
public:
    void OnTriggerEnter2D(Collider2D&) override { ++enters; }
    void OnTriggerExit2D(Collider2D&) override { ++exits; }
    static inline long long enters = 0, exits = 0;
};

void BM_PhysicsStep(benchmark::State& state) {
    EngineOptions o;
    o.installModules = false;
    auto started = benchsupport::StartEngine(o);
    Engine& e = *started;
    auto& s = e.settings();
    s.layers[BALL] = "Ball";
    s.layers[BLOCK] = "Block";
    s.collisionMatrix.fill(0);
    s.SetLayersCollide(BALL, BLOCK, true);
    auto& world = e.AddSystem<PhysicsWorld2D>(s);

    // 200 blocks on a 20 x 10 grid, 3 units apart.
    for (int i = 0; i < 200; ++i) {
        GameObject& go = GameObject::Create("Block");
        go.SetLayer(BLOCK);
        go.transform().SetPosition({1.5f + 3.0f * static_cast<float>(i % 20),
                                    1.5f + 3.0f * static_cast<float>(i / 20), 0});
        go.AddComponent<BoxCollider2D>().SetIsTrigger(true);
        go.AddComponent<ContactCounter>();
    }
    // 1000 balls on diagonals at 2 units/s per axis, as the game's balls move.
    std::vector<Rigidbody2D*> bodies;
    for (int i = 0; i < 1000; ++i) {
        GameObject& go = GameObject::Create("Ball");
        go.SetLayer(BALL);
        go.transform().SetPosition({std::fmod(0.37f * static_cast<float>(i * 7), WIDTH),
                                    std::fmod(0.53f * static_cast<float>(i * 3), HEIGHT), 0});
        auto& body = go.AddComponent<Rigidbody2D>();
        body.SetBodyType(RigidbodyType2D::Kinematic);
        body.SetVelocity({i % 2 ? 2.0f : -2.0f, i % 3 ? 2.0f : -2.0f});
        auto& c = go.AddComponent<CircleCollider2D>();
        c.SetRadius(0.2f);
        c.SetIsTrigger(true);
        go.AddComponent<ContactCounter>();
        bodies.push_back(&body);
    }
    // Balls leaving the field come back on the other side: teleports, as portals make.
    auto step = [&] {
        world.OnFixedStep();
        for (Rigidbody2D* b : bodies) {
            Vector2 p = b->position();
            if (p.x >= 0 && p.x < WIDTH && p.y >= 0 && p.y < HEIGHT) continue;
            b->SetPosition({p.x < 0        ? p.x + WIDTH
                            : p.x >= WIDTH ? p.x - WIDTH
                                           : p.x,
                            p.y < 0         ? p.y + HEIGHT
                            : p.y >= HEIGHT ? p.y - HEIGHT
                                            : p.y});
        }
    };
    for (int i = 0; i < 2000; ++i) step();  // warm: pools and scratch lists at their peak size

    long long allocationsBefore = g_allocations.load();
    long long callbacksBefore = ContactCounter::enters + ContactCounter::exits;
    long long contacts = 0;
    for (auto _ : state) {
        step();
        contacts += world.contactCount();
    }
    auto steps = static_cast<double>(state.iterations());
    state.counters["allocs/step"] =
        static_cast<double>(g_allocations.load() - allocationsBefore) / steps;
    state.counters["callbacks/step"] =
        static_cast<double>(ContactCounter::enters + ContactCounter::exits - callbacksBefore) /
        steps;
    state.counters["contacts"] = static_cast<double>(contacts) / steps;
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
