// The headless runner as the tests and level checks use it: Level 1 played by its committed
// demo taps for 60 s of game time at 60 frames a second, writing the mixed audio as WAV and the
// trace as JSON lines. Reports the real-time factor (game seconds per wall second, start-up
// excluded) and the allocations per frame once warm. Also the start-up: from an engine that does
// not exist yet to the end of the first frame of a scene (the start scene and Level 1, with the
// decoded clip cache the build makes and without it).
// Run it on one core: `taskset -c 2 ./build/release/bench/bench_headless`.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

#include "AllocationCounter.h"

using namespace engine;

namespace {

constexpr double SECONDS = 60;
constexpr double FPS = 60;

std::string Temp(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

EngineOptions Options(bool withFiles, bool clipCache) {
    EngineOptions o;
#ifdef RONDO_CLIP_CACHE
    if (clipCache) o.clipCache = RONDO_CLIP_CACHE;  // as the game finds it beside the build
#endif
    o.headless = true;
    o.contentDir = RONDO_CONTENT_DIR;
    o.dataDir = Temp("rondo-bench-headless-data");
    o.seed = 3;
    o.fps = FPS;
    if (withFiles) {
        o.inputFile = std::string(RONDO_CONTENT_DIR) + "/demos/Level1.input.json";
        o.wavFile = Temp("rondo-bench-level1.wav");
        o.traceFile = Temp("rondo-bench-level1.jsonl");
    }
    return o;
}

// Makes the engine and loads `scene`; aborts on a content error, which would void the figure.
std::unique_ptr<Engine> Boot(const char* scene, bool withFiles, bool clipCache = true) {
    auto e = std::make_unique<Engine>(Options(withFiles, clipCache));
    std::string error;
    // A level runs with the meta scene beside it (camera, pools, sound manager), as
    // rondo --scene opens it.
    bool level = std::string(scene).starts_with("Level");
    if (!e->Initialize(error) ||
        !SceneManager::LoadScene(scene, LoadSceneMode::Additive).IsValid() ||
        (level && !SceneManager::LoadScene("Meta", LoadSceneMode::Additive).IsValid())) {
        std::fprintf(stderr, "bench_headless: could not start %s: %s\n", scene, error.c_str());
        std::abort();
    }
    return e;
}

void BM_HeadlessLevel1(benchmark::State& state) {
    Debug::SetQuiet(true);
    const auto frames = static_cast<long long>(SECONDS * FPS);
    double gameSeconds = 0, wallSeconds = 0;
    long long allocations = 0, warmFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto e = Boot("Level1", true);
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        e->RunFrames(frames / 2);
        // The second half: every voice, ball and trail buffer has grown to its size.
        const long long before = benchsupport::allocations.load();
        e->RunFrames(frames - frames / 2);
        allocations += benchsupport::allocations.load() - before;
        warmFrames += frames - frames / 2;
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        gameSeconds += SECONDS;
        state.PauseTiming();
        e.reset();  // closes the WAV and the trace
        state.ResumeTiming();
    }
    state.counters["realtime_factor"] = gameSeconds / wallSeconds;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(warmFrames);
}
BENCHMARK(BM_HeadlessLevel1)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(3);

// From nothing to the end of the first frame of `scene`: engine, content, modules, the scene;
// `clipCache` false decodes every clip the scene plays from its file.
void BM_StartupToFirstFrame(benchmark::State& state, const char* scene, bool clipCache) {
    Debug::SetQuiet(true);
    for (auto _ : state) {
        auto e = Boot(scene, false, clipCache);
        e->Frame(1.0 / FPS);
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, Start, "Start", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, Level1, "Level1", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, Level1NoClipCache, "Level1", false)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
