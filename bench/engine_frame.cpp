// Per-frame cost of the engine core for 10 000 objects whose behaviour has an empty Update.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include "AllocationCounter.h"
#include "BenchEngine.h"

using namespace engine;

namespace {

class Idle final : public Behaviour {
    RONDO_OBJECT(Idle, Behaviour)
public:
    void Update() override {}
};

void BM_EngineFrame(benchmark::State& state) {
    EngineOptions o;
    o.installModules = false;
    auto started = benchsupport::StartEngine(o);
    // The reference only borrows the engine; started owns it and has to stay in scope for as long
    // as e is used.
    Engine& e = *started;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) GameObject::Create("Idle").AddComponent<Idle>();
    e.Frame(1.0 / 60);  // Start runs once
    // Read after the first frame, so allocations from creating the objects and from that frame
    // stay out of the count.
    const long long before = benchsupport::allocations.load();
    for (auto _ : state) e.Frame(1.0 / 60);
    state.counters["allocs_per_frame"] =
        static_cast<double>(benchsupport::allocations.load() - before) /
        static_cast<double>(state.iterations());
    // One item is one object in one frame: 100 iterations over 10000 objects give 1000000 items,
    // so the reported rate is objects per second.
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["objects"] = count;
}
BENCHMARK(BM_EngineFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
