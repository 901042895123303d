#include "WindowedRun.h"

#include <chrono>
#include <thread>

#include "BrowserLoop.h"
#include "OutputChecks.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"

using namespace engine;

int RunWindowed(Engine& engine) {
#ifdef __EMSCRIPTEN__
    RunBrowserLoop(engine);  // the browser calls the frames from here on
    return 0;
#endif
    // The drawing system paces frames to the display when present.
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!Application::quitRequested()) {
        auto now = clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        engine.Frame(dt);
        if (!engine.IsOptionClaimed("--window"))
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return CloseOutputs(engine);
}
