#include "BrowserLoop.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/core/Application.h"
#include "engine/core/ContentPackages.h"
#include "engine/core/DspClock.h"
#include "engine/core/Engine.h"
#include "engine/render/Screen.h"

namespace {

engine::Engine* g_engine = nullptr;
double g_lastMs = 0;

// The page's safe area (its CSS env(safe-area-inset-*), which index.html measures), in the
// canvas's pixels.
EM_JS(double, rondo_safe_inset, (int edge), {
    var s = window.rondoSafeArea ? window.rondoSafeArea() : null;
    var c = Module.canvas;
    if (!s || !c || !c.clientWidth) return 0;
    return [ s.left, s.top, s.right, s.bottom ][edge] * (c.width / c.clientWidth);
});

void ReadSafeArea() {
    engine::Screen::SetSafeInsets(
        {static_cast<float>(rondo_safe_inset(0)), static_cast<float>(rondo_safe_inset(1)),
         static_cast<float>(rondo_safe_inset(2)), static_cast<float>(rondo_safe_inset(3))});
}

// The canvas's pixel size: SDL draws at the canvas's CSS size times the device's pixel ratio and
// sizes its drawing buffer again on the window's resize event, but a ratio that changes alone (a
// zoom that keeps the page's size, the window moved to a screen of another density) need send
// none. A change of the ratio seen in a frame is told as a resize.
EM_JS(void, rondo_follow_pixel_ratio, (), {
    var ratio = window.devicePixelRatio || 1;
    if (Module.drawnPixelRatio == null) Module.drawnPixelRatio = ratio;
    if (ratio == Module.drawnPixelRatio) return;
    Module.drawnPixelRatio = ratio;
    window.dispatchEvent(new Event('resize'));
});

// A hidden page (another tab, the phone's home screen) pauses the game, as a phone's system
// pause does (the menu opens), and stops its sound; coming back resumes the sound, and the
// player resumes the game from the menu.
EM_JS(void, rondo_page_hidden, (int hidden), {
    var context = Module.rondoAudioContext();
    if (context) {
        if (hidden)
            context.suspend();
        else if (Module.audioStarted)
            context.resume();
    }
    Module.gamePaused = !!hidden;
});

// How a content package's download stands, as app/web/content.js counts it.
EM_JS(int, rondo_package_status, (const char* name, double* loaded, double* total), {
    var s = Module.packageStatus && Module.packageStatus(UTF8ToString(name));
    if (!s) return -1;
    HEAPF64[loaded >> 3] = s.loaded;
    HEAPF64[total >> 3] = s.total;
    return s.failed ? 1 : 0;
});

engine::ContentPackages::Status PackageStatus(const std::string& name) {
    engine::ContentPackages::Status s;
    s.failed = rondo_package_status(name.c_str(), &s.loaded, &s.total) == 1;
    return s;
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    const bool hidden = e->hidden != 0;
    rondo_page_hidden(hidden ? 1 : 0);
    // Nothing is heard until the page comes back: the DSP clock stands (the audio output
    // anchors it afresh when it plays again), so no time away is owed on return.
    if (hidden) engine::DspClock::Hold();
    if (g_engine) g_engine->SetPause(hidden);
    return EM_TRUE;
}

void BrowserFrame() {
    rondo_follow_pixel_ratio();
    ReadSafeArea();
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
    engine::ContentPackages::SetStatusSource(&PackageStatus);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibilityChange);
    // Tell the page that the game is running (it hides its loading text and measures start-up).
    EM_ASM({
        if (Module.onGameStarted) Module.onGameStarted();
    });
    // 0 frames per second: driven by requestAnimationFrame; simulate an infinite loop, so that
    // main's stack, and the engine on it, lives on.
    emscripten_set_main_loop(&BrowserFrame, 0, 1);
}

#endif
