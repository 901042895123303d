#pragma once
// The run's output files: checked before any is opened, closed and their errors counted at the end.

#include <string>

#include "CommandLine.h"

namespace engine {
class Engine;
}

// Outputs never overwrite an input or each other, nor a file of the content or save folder:
// "" or the error.
std::string CheckOutputs(const CommandLine& c);

// Shuts the engine down, which closes the output files, so that an error in their last bytes
// still counts: the run's exit code.
int CloseOutputs(engine::Engine& engine);
