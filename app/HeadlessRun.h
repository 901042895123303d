#pragma once
// The headless run: fixed frame steps for the command line's seconds, or a film's frames.

#include "CommandLine.h"

namespace engine {
class Engine;
}

// Runs the started engine's frames and closes the outputs: the exit code.
int RunHeadless(engine::Engine& engine, const CommandLine& cl);
