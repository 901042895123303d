#include "BrowserLoop.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"

namespace {

engine::Engine* g_engine = nullptr;
double g_lastMs = 0;

void BrowserFrame() {
    double now = emscripten_get_now();
    double dt = (now - g_lastMs) / 1000.0;
    g_lastMs = now;
    g_engine->Frame(dt);
    if (engine::Application::quitRequested()) emscripten_cancel_main_loop();
}

}  // namespace

void RunBrowserLoop(engine::Engine& engine) {
    g_engine = &engine;
    g_lastMs = emscripten_get_now();
    // Tell the page that the game is running (it hides its loading text and measures start-up).
    EM_ASM({
        if (Module.onGameStarted) Module.onGameStarted();
    });
    // 0 frames per second: driven by requestAnimationFrame; simulate an infinite loop, so that
    // main's stack, and the engine on it, lives on.
    emscripten_set_main_loop(&BrowserFrame, 0, 1);
}

#endif
