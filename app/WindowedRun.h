#pragma once
// The windowed run: real time until the game quits (in a browser, the page's frame loop).

namespace engine {
class Engine;
}

// Runs the started engine's frames and closes the outputs: the exit code.
int RunWindowed(engine::Engine& engine);
