// Reading JSON in time linear in its size: every content and save file goes through
// engine::ParseJsonText, up to the 64 MB file limit. One input event is one value, key or
// bracket the parser reports.

#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/core/InputFile.h"

namespace {

// A flat list of `n` numbers (n + 2 events), or `n / 4` small objects of one key each
// ({"a":0}: four events) in a list.
std::string ListOf(int64_t events, bool objects) {
    std::string s = "[";
    const int64_t items = objects ? events / 4 : events;
    s.reserve(static_cast<size_t>(items) * (objects ? 8 : 2) + 2);
    for (int64_t i = 0; i < items; ++i) {
        if (i) s += ',';
        s += objects ? "{\"a\":0}" : "0";
    }
    return s + "]";
}

void BM_ParseJsonList(benchmark::State& state) {
    const std::string text = ListOf(state.range(0), state.range(1) != 0);
    for (auto _ : state) {
        nlohmann::json j;
        std::string error;
        if (!engine::ParseJsonText(text, j, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(j);
    }
    state.counters["events"] = static_cast<double>(state.range(0));
    state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseJsonList)
    ->ArgsProduct({{100000, 200000, 400000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
