#pragma once
// The browser build's frame loop: the browser calls every frame, so main hands the engine over
// and returns to it instead of looping.

namespace engine {
class Engine;
}

// Runs `engine` one frame per display refresh from now on. Never returns to its caller: the
// caller's locals (the engine among them) stay alive while the page runs.
void RunBrowserLoop(engine::Engine& engine);
