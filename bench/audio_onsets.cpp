// Onset error, side by side: the same 16 notes on a 0.5 s grid, (a) scheduled on this engine's
// DSP clock (headless, and in real time on the null output), and (b) started from a 60 fps game
// loop through SDL2_mixer's play call, as a typical small game does. The notes' real starts are
// found in the output by aubioonset. Each case runs once, in real time where it says so.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "engine/audio/WavWriter.h"
#include "tests/engine/audio/OnsetAnalysis.h"

#include "BenchEngine.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string TempWav(const char* name) {
    return (fs::temp_directory_path() / name).string();
}

// `streamToWall` maps seconds of output onto seconds of wall clock for outputs whose own clock
// runs at another pace than the game loop's.
void Report(benchmark::State& state, const std::string& wav, double streamToWall = 1.0) {
    auto found = onsets::DetectOnsets(wav);
    if (!found) {
        state.SkipWithError("aubioonset (aubio-tools) is not installed");
        return;
    }
    for (double& t : *found) t *= streamToWall;
    onsets::GridError e = onsets::CompareToGrid(*found, onsets::GridTimes());
    state.counters["mean_error_ms"] = e.meanMs;
    state.counters["max_error_ms"] = e.maxMs;
    state.counters["missing"] = e.missing;
    state.counters["extra"] = e.extra;
}

void RunEngine(benchmark::State& state, bool headless) {
    const std::string wav =
        TempWav(headless ? "rondo-bench-onsets-offline.wav" : "rondo-bench-onsets-null.wav");
    for (auto _ : state) {
        EngineOptions o;
        o.headless = headless;
        o.installModules = false;
        o.contentDir = RONDO_CONTENT_DIR;
        o.wavFile = wav;
        auto started = benchsupport::StartEngine(o);
        Engine& eng = *started;
        eng.AddSystem<AudioSystem>(eng);
        if (headless) {
            onsets::PlayPattern(eng, [&] { eng.Frame(1.0 / 60); });
        } else {
            auto next = std::chrono::steady_clock::now();
            onsets::PlayPattern(eng, [&] {
                next += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(next);
                eng.Frame(1.0 / 60);
            });
        }
    }
    Report(state, wav);
}

void BM_Onsets_EngineScheduled_Headless(benchmark::State& state) {
    RunEngine(state, true);
}
void BM_Onsets_EngineScheduled_RealTime(benchmark::State& state) {
    RunEngine(state, false);
}

using SteadyClock = std::chrono::steady_clock;

struct Capture {
    std::vector<Sint16> samples;
    SteadyClock::time_point first, last;  // wall times of the first and the latest buffer
    size_t samplesBeforeLast = 0;
};

void PostMix(void* user, Uint8* stream, int bytes) {
    auto* c = static_cast<Capture*>(user);
    auto* s = reinterpret_cast<Sint16*>(stream);
    const auto now = SteadyClock::now();
    if (c->samples.empty()) c->first = now;
    c->last = now;
    c->samplesBeforeLast = c->samples.size();
    c->samples.insert(c->samples.end(), s, s + bytes / 2);
}

// SDL's "disk" driver stands in for a sound card here: it pulls a buffer every 10 ms (whole
// milliseconds, so a little faster than 512 frames last) and writes it to a file, which we
// ignore in favour of the post-mix capture. Output time is mapped onto the wall clock with the
// pace measured over the run, so the figure is what a sound card at the true rate would give.
void BM_Onsets_SDLMixer_60fpsLoop(benchmark::State& state) {
    const std::string wav = TempWav("rondo-bench-onsets-sdlmixer.wav");
    const std::string raw = TempWav("rondo-bench-onsets-sdlmixer.raw");
    double streamToWall = 1.0;
    for (auto _ : state) {
        SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
        SDL_setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
        if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(48000, AUDIO_S16SYS, 2, 512) != 0) {
            state.SkipWithError(SDL_GetError());
            return;
        }
        Capture capture;
        capture.samples.reserve(48000 * 2 * 12);
        std::vector<Mix_Chunk*> chunks;
        for (int k = 0; k < onsets::NOTE_COUNT; ++k)
            chunks.push_back(
                Mix_LoadWAV((std::string(RONDO_CONTENT_DIR) + "/" + onsets::NoteClip(k)).c_str()));
        Mix_AllocateChannels(16);
        Mix_SetPostMix(PostMix, &capture);
        const auto grid = onsets::GridTimes();
        const auto start = std::chrono::steady_clock::now();
        auto next = start;
        size_t note = 0;
        for (;;) {
            const double now =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (now > grid.back() + 1.0) break;
            if (note < grid.size() && now >= grid[note]) Mix_PlayChannel(-1, chunks[note++], 0);
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        for (auto* c : chunks) Mix_FreeChunk(c);
        SDL_Quit();
        SDL_setenv("SDL_AUDIODRIVER", "", 1);
        fs::remove(raw);

        std::vector<float> frames(capture.samples.size());
        for (size_t i = 0; i < frames.size(); ++i) frames[i] = capture.samples[i] / 32768.0f;
        WavWriter out;
        std::string error;
        if (!out.Open(wav, 48000, 2, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        out.Write(frames.data(), static_cast<int>(frames.size() / 2));
        const double wall = std::chrono::duration<double>(capture.last - capture.first).count();
        const double stream = static_cast<double>(capture.samplesBeforeLast) / 2 / 48000;
        streamToWall = stream > 0 ? wall / stream : 1.0;
    }
    Report(state, wav, streamToWall);
    state.counters["output_pace"] = 1.0 / streamToWall;
}

BENCHMARK(BM_Onsets_EngineScheduled_Headless)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Onsets_EngineScheduled_RealTime)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Onsets_SDLMixer_60fpsLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
