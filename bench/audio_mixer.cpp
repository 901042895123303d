// The mixer's cost as a real-time factor (seconds of audio mixed per second of CPU), the cost of
// the master stage per block, and the allocations of a scheduled play once the engine is warm
// (must be 0).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/DspClock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include "AllocationCounter.h"
#include "BenchEngine.h"

namespace {
std::atomic<long long>& g_allocations = benchsupport::allocations;
}

using namespace engine;

namespace {

std::shared_ptr<AudioClip> Note(const char* name) {
    std::string error;
    auto clip = AudioClip::LoadFile(
        std::string(RONDO_CONTENT_DIR) + "/audio/notes/" + name + ".ogg", 48000, error);
    if (!clip) std::abort();
    return clip;
}

// 64 looping notes; range(0) of them get a real voice, the rest are virtual.
void BM_Mix64Voices(benchmark::State& state) {
    const int real = static_cast<int>(state.range(0));
    AudioEngine mixer({48000, 512, real, 128});
    const char* names[] = {"marimba_C4", "bells_E5", "pizzicato_G4", "marimba_A5"};
    std::shared_ptr<AudioClip> clips[4];
    for (int i = 0; i < 4; ++i) clips[i] = Note(names[i]);
    for (int i = 0; i < 64; ++i) {
        AudioEngine::PlayRequest r;
        r.clip = clips[i % 4];
        r.loop = true;
        r.volume = 0.01f * static_cast<float>(i + 1);
        r.position = i * 97;
        mixer.Play(mixer.AcquireVoice(), r);
    }
    std::vector<float> out(512 * 2);
    for (auto _ : state) {
        mixer.Mix(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["realtime_factor"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 512 / 48000, benchmark::Counter::kIsRate);
    state.counters["real_voices"] = mixer.realVoicesLastBlock();
}
BENCHMARK(BM_Mix64Voices)->Arg(64)->Arg(32);

// The master stage alone, on blocks of a mix of 64 voices: loud (range 1: summed far over full
// scale, so the limiter works on every frame) or quiet (range 0: under the ceiling, the usual
// case). The cost per 512-frame block, copy of the block included. Must allocate nothing.
void BM_MasterStage(benchmark::State& state) {
    const float level = state.range(0) ? 1.0f : 0.01f;
    AudioEngine mixer({48000, 512, 64, 128, false});
    auto clip = Note("marimba_C4");
    for (int i = 0; i < 64; ++i) {
        AudioEngine::PlayRequest r;
        r.clip = clip;
        r.loop = true;
        r.volume = level;
        r.pan = -1.0f + static_cast<float>(i) / 32;
        r.position = i * 131;
        mixer.Play(mixer.AcquireVoice(), r);
    }
    constexpr int BLOCKS = 32;
    std::vector<float> raw(static_cast<size_t>(BLOCKS) * 512 * 2);
    for (int b = 0; b < BLOCKS; ++b) mixer.Mix(raw.data() + static_cast<ptrdiff_t>(b) * 1024, 512);
    MasterLimiter limiter;
    limiter.Configure(48000);
    std::vector<float> block(512 * 2);
    size_t next = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        std::copy_n(raw.data() + next * 1024, 1024, block.data());
        limiter.Process(block.data(), 512);
        benchmark::DoNotOptimize(block.data());
        next = (next + 1) % BLOCKS;
    }
    state.counters["allocs_per_block"] = static_cast<double>(g_allocations.load() - before) /
                                         static_cast<double>(state.iterations());
    state.counters["lowest_gain_db"] = 20 * std::log10(limiter.lowestGain());
    state.counters["limited_share"] = static_cast<double>(limiter.limitedFrames()) /
                                      (static_cast<double>(state.iterations()) * 512);
}
BENCHMARK(BM_MasterStage)->Arg(0)->Arg(1);

// One PlayScheduled on a pooled source, then the block that starts it and the hand-back of its
// start event, as every note of the game does. Counts heap allocations per play.
void BM_ScheduledPlayAllocations(benchmark::State& state) {
    EngineOptions o;
    o.installModules = false;
    auto eng = benchsupport::StartEngine(o);
    auto& system = eng->AddSystem<AudioSystem>(*eng);
    auto clip = Note("marimba_C4");
    std::vector<AudioSource*> pool;
    for (int i = 0; i < 16; ++i) {
        auto& s = GameObject::Create("Voice").AddComponent<AudioSource>();
        s.SetClip(clip);
        pool.push_back(&s);
    }
    std::vector<float> block(512 * 2);
    std::vector<VoiceStartEvent> starts;
    starts.reserve(4096);
    auto play = [&](size_t i) {
        pool[i % pool.size()]->PlayScheduled(DspClock::time() + 0.001);
        system.mixer().Mix(block.data(), 512);
        system.mixer().Collect(starts);
    };
    for (size_t i = 0; i < 64; ++i) play(i);  // warm: every voice and list has been used
    long long plays = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) play(static_cast<size_t>(plays++));
    state.counters["allocs_per_play"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(plays);
}
BENCHMARK(BM_ScheduledPlayAllocations);

}  // namespace

BENCHMARK_MAIN();
