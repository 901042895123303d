#pragma once
// The engine a benchmark measures in: created from `options`, initialised, holding one empty
// scene "Bench". A set-up that fails stops the benchmark with its reason instead of timing an
// engine that never started.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Engine.h"

namespace benchsupport {

inline std::unique_ptr<engine::Engine> StartEngine(engine::EngineOptions options) {
    auto e = std::make_unique<engine::Engine>(std::move(options));
    std::string error;
    if (!e->Initialize(error)) {
        std::fprintf(stderr, "the benchmark's engine did not start: %s\n", error.c_str());
        std::abort();
    }
    e->CreateScene("Bench");
    return e;
}

}  // namespace benchsupport
