#pragma once
// Before the first frame: the content folder, the outputs and the share code checked, the engine
// started and the first scene loaded, or the one error line and the exit code.

#include <string>

#include "CommandLine.h"
#include "HeldLog.h"

namespace engine {
class Engine;
}
class SharedLevel;

// StartGame's answer when the run goes on to its frames.
constexpr int KEEP_RUNNING = -1;

// What can be checked before the engine exists: the content folder (the default one filled in),
// the outputs, the share code of --play-code and its solve. "" or the error.
std::string PrepareRun(CommandLine& cl, SharedLevel& shared);

// Starts the engine, lists the scenes (--list-scenes) or loads the start-up scene with the one
// the command line names beside it. Errors until then are fatal: one clear line and exit code 2
// (1 without a display). KEEP_RUNNING or the exit code.
int StartGame(engine::Engine& engine, const CommandLine& cl, SharedLevel& shared, HeldLog& held);
