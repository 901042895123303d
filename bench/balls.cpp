// 500 to 10 000 live balls bouncing inside a closed frame of plain blocks: the cost of one fixed
// step (ball steps, the contact ring, block resolutions and the physics step) and the heap
// allocations per step once warm, counted at malloc; the claim is 0. Nothing is drawn: off
// screen only captured frames are, so the step is the simulation alone.

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "Game/Balls/BallManager.h"
#include "Game/Balls/Block.h"
#include "Game/Timing/DspClockSource.h"
#include "Util/Layers.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

#include "AllocationCounter.h"
#include "BenchEngine.h"

namespace {
std::atomic<long long>& allocations = benchsupport::allocations;
}

namespace {

using engine::GameObject;
using engine::Vector2;

constexpr int SIDE = 10;  // interior cells per side

// The DSP clock locked to the fixed-step clock, so a run is the same every time.
class LockedClock final : public IClock<double> {
public:
    double Clock() const override { return engine::Time::fixedTime() + 10.0; }
};

struct Level {
    std::unique_ptr<engine::Engine> engine;
    LockedClock clock;
    std::shared_ptr<RhythmConfig> config = std::make_shared<RhythmConfig>();
    std::shared_ptr<engine::Prefab> ballPrefab = std::make_shared<engine::Prefab>();
    BallManager* balls = nullptr;
    std::vector<Ball*> live;

    explicit Level(int count) {
        engine::EngineOptions o;
        o.contentDir = RONDO_CONTENT_DIR;
        engine = benchsupport::StartEngine(o);
        DspClockSource::Override(&clock);
        config->lifeTimeInBeats = 1 << 24;  // nobody retires during the run

        auto ball = std::make_unique<GameObject>("Ball");
        ball->SetLayer(Layers::Ball());
        ball->AddComponent<engine::Rigidbody2D>().SetBodyType(engine::RigidbodyType2D::Kinematic);
        auto& circle = ball->AddComponent<engine::CircleCollider2D>();
        circle.SetRadius(0.2f);
        circle.SetIsTrigger(true);
        ball->AddComponent<Ball>();
        ballPrefab->SetRoot(std::move(ball));
        balls = &GameObject::Create("Balls").AddComponent<BallManager>();
        balls->templatePrefab = ballPrefab;
        balls->config = config;

        for (int i = 0; i < SIDE; ++i) {
            const float f = static_cast<float>(i);
            Wall({f + 0.5f, -0.5f});
            Wall({f + 0.5f, SIDE + 0.5f});
            Wall({-0.5f, f + 0.5f});
            Wall({SIDE + 0.5f, f + 0.5f});
        }
        // Balls on edge midpoints at a collision instant, in every diagonal.
        const Vector2 directions[] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
        int n = 0;
        for (int k = 0; n < count; ++k) {
            int i = k % (SIDE - 1) + 1, j = (k / (SIDE - 1)) % SIDE;
            const float fi = static_cast<float>(i), fj = static_cast<float>(j);
            Vector2 at = (k / 2) % 2 ? Vector2{fi, fj + 0.5f} : Vector2{fj + 0.5f, fi};
            Ball* b = balls->Get(at, ColorType::Red);
            b->ChangeDirection(at, clock.Clock(), directions[k % 4]);
            live.push_back(b);
            ++n;
        }
    }
    ~Level() { DspClockSource::Override(nullptr); }

    void Wall(Vector2 center) {
        auto& go = GameObject::Create("Wall");
        go.SetLayer(Layers::Block());
        go.transform().SetPosition({center.x, center.y, 0});
        go.AddComponent<engine::BoxCollider2D>().SetIsTrigger(true);
        go.AddComponent<Block>();
    }
    // Balls outside the frame: 0 when every wall reflected every ball that met it.
    int Escaped() const {
        int n = 0;
        for (Ball* b : live) {
            Vector2 p = b->transform().position();
            if (p.x < -0.3f || p.y < -0.3f || p.x > SIDE + 0.3f || p.y > SIDE + 0.3f) ++n;
        }
        return n;
    }
    void FixedStep() { engine->Frame(engine::Time::fixedDeltaTime()); }
};

void BM_FixedStepBalls(benchmark::State& state) {
    engine::Debug::SetQuiet(true);
    Level level(static_cast<int>(state.range(0)));
    for (int i = 0; i < 500; ++i) level.FixedStep();  // warm: every ball has bounced
    long long before = allocations.load();
    long long steps = 0;
    for (auto _ : state) {
        level.FixedStep();
        ++steps;
    }
    state.counters["allocs/step"] = benchmark::Counter(
        static_cast<double>(allocations.load() - before) / static_cast<double>(steps));
    state.counters["free balls"] = static_cast<double>(level.balls->FreeCount());
    state.counters["escaped"] = static_cast<double>(level.Escaped());
}
BENCHMARK(BM_FixedStepBalls)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
