// The intermission video's decoder on the shipped clip (content/video/Intermission1.webm, 6 s
// of 480 x 270 VP9 at 30 fps with Opus sound): preparing it (reading the file, decoding all of
// its sound and the first picture), decoding the next picture as playback does, and the jump
// of its custom loop from the end of the loop stretch back to its start.

#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/InputFile.h"
#include "engine/video/VideoDecoder.h"

namespace {

using namespace engine;

std::string ClipBytes() {
    std::string bytes, error;
    if (!ReadInputFile(std::string(RONDO_CONTENT_DIR) + "/video/Intermission1.webm", bytes, error))
        std::abort();
    return bytes;
}

void BM_VideoPrepare(benchmark::State& state) {
    std::string bytes = ClipBytes();
    for (auto _ : state) {
        VideoDecoder d;
        std::string error;
        benchmark::DoNotOptimize(d.Open(bytes, 48000, error));
    }
}
BENCHMARK(BM_VideoPrepare)->Unit(benchmark::kMillisecond);

void BM_VideoNextPicture(benchmark::State& state) {
    VideoDecoder d;
    std::string error;
    if (!VideoDecoder::Available() || !d.Open(ClipBytes(), 48000, error)) {
        state.SkipWithError("no video decoding");
        return;
    }
    int64_t frame = 0;
    for (auto _ : state) {
        frame = frame + 1 < d.frameCount() ? frame + 1 : 1;
        if (frame == 1) {
            state.PauseTiming();
            d.DecodeTo(0, 0);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(d.DecodeTo(frame, 0));
    }
}
BENCHMARK(BM_VideoNextPicture)->Unit(benchmark::kMicrosecond);

void BM_VideoLoopJump(benchmark::State& state) {
    VideoDecoder d;
    std::string error;
    if (!VideoDecoder::Available() || !d.Open(ClipBytes(), 48000, error)) {
        state.SkipWithError("no video decoding");
        return;
    }
    int64_t end = d.FrameAt(5.9), start = d.FrameAt(1.9);
    int64_t pictures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.DecodeTo(end, 0);
        int64_t before = d.decodedPictures();
        state.ResumeTiming();
        benchmark::DoNotOptimize(d.DecodeTo(start, 0));
        pictures += d.decodedPictures() - before;
    }
    state.counters["pictures"] =
        benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_VideoLoopJump)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
