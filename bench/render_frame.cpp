// One drawn frame at 1280 x 720 off screen: 500 sprites, 200 trails of 50 points and 2000
// particles (10 systems of 200), plus a line of text and a small UI, with the frame's heap
// allocations counted once warm.

#include <atomic>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include "RenderScene.h"

#include "AllocationCounter.h"

namespace {
// Refers to the one shared counter, so the difference between two reads is the number of
// allocations made between them.
std::atomic<long long>& g_allocations = benchsupport::allocations;
}

using namespace engine;

namespace {

// The whole engine frame with every module installed.
void BM_RenderFrame(benchmark::State& state) {
    benchsupport::RenderScene scene(true);
    long long frames = 0, before = g_allocations.load();
    for (auto _ : state) {
        scene.engine.Frame(1.0 / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

// Drawing alone: advancing trails and particles and drawing the world for the camera.
void BM_DrawWorld(benchmark::State& state) {
    benchsupport::RenderScene scene(true);
    RenderSystem* rs = RenderSystem::Instance();
    long long frames = 0, before = g_allocations.load();
    for (auto _ : state) {
        rs->DrawWorld(1.0 / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_DrawWorld)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
