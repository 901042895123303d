#pragma once
// The command line: what it sets, read from the arguments, and its --help.

#include <string>
#include <vector>

#include "engine/core/Engine.h"

// Everything the command line sets.
struct CommandLine {
    engine::EngineOptions options;
    std::string sceneName;
    long long buildIndex = -1;
    double seconds = 10;
    std::string playCode;
    std::string filmLevel;
    bool authorSolve = false;
    bool sizeGiven = false, secondsGiven = false;
    bool listScenes = false;
    std::vector<std::string> usedOptions;  // options an installed module must implement
    bool exitNow = false;                  // --help and --version are done once printed
};

// "" when the arguments are read into `c`, else the error.
std::string ParseArguments(int argc, char** argv, CommandLine& c);

// The content folder when --content names none: next to the binary first (an installed game),
// then the source tree it was built from.
std::string DefaultContentDir();
// The decoded clip cache next to the binary, else the one the build made; "" when neither is
// there (every clip is then decoded from its file).
std::string DefaultClipCache();
