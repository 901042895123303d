// Pools and clock sweeps once warm: Get/Put of a recycling scene object pool, the delayed
// pool's Put and per-frame sweep, and the metronome's collision instants. Every benchmark
// reports the heap allocations per iteration counted by the replaced global operator new; the
// claim is that all of them stay at 0.

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "Framework/PooledObject.h"
#include "Game/Pools/SceneObjectDelayedPool.h"
#include "Game/Pools/SceneObjectPool.h"
#include "Game/Timing/RhythmConfig.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include "AllocationCounter.h"

namespace {
std::atomic<long long>& allocations = benchsupport::allocations;
using benchsupport::ReportAllocations;
}  // namespace

namespace {

struct Request final : IPooledInitParameter {
    engine::Vector2 position;
    explicit Request(engine::Vector2 p = {}) : position(p) {}
    engine::Vector2 Position() const override { return position; }
    engine::Transform* Parent() const override { return nullptr; }
};

class Note : public PooledObject<Note> {
    RONDO_OBJECT(Note, PooledObject<Note>)
public:
    double releaseAt = 0;
};

class NotePool;
using NotePoolBase = SceneObjectPool<NotePool, Note, Request>;
class NotePool : public NotePoolBase {
    RONDO_OBJECT(NotePool, NotePoolBase)
};

class FadingNotePool;
using FadingNotePoolBase = SceneObjectDelayedPool<FadingNotePool, Note, Request>;
class FadingNotePool : public FadingNotePoolBase {
    RONDO_OBJECT(FadingNotePool, FadingNotePoolBase)
public:
    double now = 0;
    void Sweep() { Update(); }

protected:
    double Time() const override { return now; }
    double PutDelayed(Note& note) override { return note.releaseAt; }
    bool Ended(Note&) override { return true; }
};

// A headless engine with one scene, for the life of a benchmark.
class World {
public:
    World() : _engine(Options()) {
        std::string error;
        _engine.Initialize(error);
        _engine.CreateScene("Bench");
        engine::Debug::SetQuiet(true);
    }
    template <class Pool>
    Pool& MakePool() {
        engine::GameObject& t = engine::GameObject::Create("Note");
        Note& templ = t.AddComponent<Note>();
        Pool& pool = engine::GameObject::Create("Notes").AddComponent<Pool>();
        pool.templateObject = &templ;
        return pool;
    }

private:
    static engine::EngineOptions Options() {
        engine::EngineOptions o;
        o.installModules = false;
        return o;
    }
    engine::Engine _engine;
};

// Takes `batch` objects and gives them back, as a level's balls come and go.
void BM_PoolGetPut(benchmark::State& state) {
    World world;
    auto& pool = world.MakePool<NotePool>();
    const auto batch = static_cast<size_t>(state.range(0));
    std::vector<Note*> out;
    out.reserve(batch);
    auto cycle = [&] {
        for (size_t i = 0; i < batch; ++i) out.push_back(pool.Get(Request({1, 2})));
        for (Note* n : out) pool.Put(*n);
        out.clear();
    };
    cycle();  // warm: every object exists and the free set has grown
    long long before = allocations.load();
    for (auto _ : state) {
        cycle();
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(batch));
}
BENCHMARK(BM_PoolGetPut)->Arg(1)->Arg(64);

// Gives `batch` objects back at spread release times, sweeps them free a frame later and
// takes them out again.
void BM_DelayedPutAndSweep(benchmark::State& state) {
    World world;
    auto& pool = world.MakePool<FadingNotePool>();
    const auto batch = static_cast<size_t>(state.range(0));
    std::vector<Note*> out;
    out.reserve(batch);
    double t = 0;
    auto cycle = [&] {
        for (size_t i = 0; i < batch; ++i) {
            Note* n = pool.Get(Request());
            if (!n) return state.SkipWithError("the pool gives no objects");
            n->releaseAt = t + 0.001 * static_cast<double>(i % 7);  // ties broken by hash
            out.push_back(n);
        }
        for (Note* n : out) pool.Put(*n);
        out.clear();
        pool.now = t + 1.0;
        pool.Sweep();
        t += 1.0;
    };
    cycle();
    long long before = allocations.load();
    for (auto _ : state) cycle();
    ReportAllocations(state, before);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(batch));
}
BENCHMARK(BM_DelayedPutAndSweep)->Arg(1)->Arg(64);

// A sweep over a long queue with nothing due: its cost follows the due entries only.
void BM_DelayedSweepNothingDue(benchmark::State& state) {
    World world;
    auto& pool = world.MakePool<FadingNotePool>();
    for (int64_t i = 0; i < state.range(0); ++i) {
        Note* n = pool.Get(Request());
        n->releaseAt = 100.0 + static_cast<double>(i);
        pool.Put(*n);
    }
    pool.now = 1.0;
    long long before = allocations.load();
    for (auto _ : state) pool.Sweep();
    ReportAllocations(state, before);
}
BENCHMARK(BM_DelayedSweepNothingDue)->Arg(1024);

// The collision instant every ball asks for in every contact.
void BM_CurrentCollisionClock(benchmark::State& state) {
    RhythmConfig config;
    long long before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(config.CurrentCollisionClock());
    ReportAllocations(state, before);
}
BENCHMARK(BM_CurrentCollisionClock);

}  // namespace

BENCHMARK_MAIN();
