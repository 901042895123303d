// Scheduling notes through the sound manager and beat-scheduled particles: cost per frame and
// heap allocations once warm (both must be 0 allocations).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "Game/Audio/SoundClip.h"
#include "Game/Audio/SoundManager.h"
#include "Game/Effects/PositionedParticles.h"
#include "Game/Timing/DspClockSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/DspClock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include "AllocationCounter.h"
#include "BenchEngine.h"

namespace {
std::atomic<long long>& g_allocations = benchsupport::allocations;
}

using namespace engine;

namespace {

std::unique_ptr<Engine> MakeEngine() {
    EngineOptions o;
    o.installModules = false;
    auto eng = benchsupport::StartEngine(o);
    Debug::SetQuiet(true);
    return eng;
}

// Every frame at 60 fps asks for range(0) notes on the next quarter beat, each of them twice
// (two blocks sharing a sound), and sweeps the voices that have played out.
void BM_NotesPerFrame(benchmark::State& state) {
    auto eng = MakeEngine();
    eng->AddSystem<AudioSystem>(*eng);
    GameObject voice("Voice");
    voice.AddComponent<AudioSource>();
    voice.AddComponent<PooledSound>();
    auto& manager = GameObject::Create("Sounds").AddComponent<SoundManager>();
    manager.templateObject = voice.GetComponent<PooledSound>();
    std::string error;
    auto clip = AudioClip::LoadFile(std::string(RONDO_CONTENT_DIR) + "/audio/notes/marimba_C4.ogg",
                                    48000, error);
    if (!clip) std::abort();
    std::vector<std::shared_ptr<SoundClip>> sounds;
    for (int i = 0; i < 8; ++i) {
        sounds.push_back(std::make_shared<SoundClip>());
        sounds.back()->clip = clip;
    }
    const int notes = static_cast<int>(state.range(0));
    long long frame = 0;
    auto step = [&] {
        const double at = (std::floor(DspClock::time() / 0.125) + 2) * 0.125;
        for (int i = 0; i < notes; ++i) {
            manager.PlaySound(*sounds[static_cast<size_t>(i % 8)], at + 0.125 * (i / 8));
            manager.PlaySound(*sounds[static_cast<size_t>(i % 8)], at + 0.125 * (i / 8));
        }
        eng->Frame(1.0 / 60);
        ++frame;
    };
    for (int i = 0; i < 600; ++i) step();  // ten seconds: the pool holds every voice it needs
    const long long before = g_allocations.load();
    const long long firstFrame = frame;
    for (auto _ : state) step();
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) /
                                         static_cast<double>(frame - firstFrame);
    state.counters["voices_playing"] = static_cast<double>(manager.PlayingCount());
}
BENCHMARK(BM_NotesPerFrame)->Arg(4)->Arg(32)->Unit(benchmark::kMicrosecond);

class BenchClock : public IClock<double> {
public:
    double Clock() const override { return now; }
    double now = 0;
};

// range(0) anchors each ask for a burst on every beat, a beat ahead; one frame in four a beat
// comes due. Frames where nothing is due only look at the head of the queue.
void BM_ParticleFrames(benchmark::State& state) {
    auto eng = MakeEngine();
    BenchClock clock;
    DspClockSource::Override(&clock);
    auto& service = GameObject::Create("Particles").AddComponent<PositionedParticles>();
    GameObject burst("Burst");
    burst.AddComponent<ParticleSystem>().main.playOnAwake = false;
    std::vector<Transform*> anchors;
    for (int i = 0; i < state.range(0); ++i) {
        Transform& t = GameObject::Create("Anchor").transform();
        service.Register(t, *burst.GetComponent<ParticleSystem>());
        anchors.push_back(&t);
    }
    long long frame = 0;
    auto step = [&] {
        clock.now = static_cast<double>(frame) * 0.125;
        if (frame % 4 == 0)
            for (Transform* t : anchors) service.Play(*t, clock.now + 0.5);
        service.Update();
        ++frame;
    };
    for (int i = 0; i < 64; ++i) step();
    const long long before = g_allocations.load();
    const long long firstFrame = frame;
    for (auto _ : state) step();
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) /
                                         static_cast<double>(frame - firstFrame);
    DspClockSource::Override(nullptr);
}
BENCHMARK(BM_ParticleFrames)->Arg(8)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
