// rondo: windowed play, or the headless runner with --headless.

#include <exception>
#include <string>

#include "CommandLine.h"
#include "Editor/SharedLevel.h"
#include "Fail.h"
#include "GameStart.h"
#include "HeadlessRun.h"
#include "HeldLog.h"
#include "WindowedRun.h"
#include "engine/core/Engine.h"

namespace {

int Run(int argc, char** argv) {
    CommandLine cl;
    cl.options.headless = false;
#ifdef __EMSCRIPTEN__
    cl.options.canQuit = false;  // a page cannot close itself
#endif
    if (std::string error = ParseArguments(argc, argv, cl); !error.empty()) return Fail(error);
    if (cl.exitNow) return 0;
    SharedLevel shared;
    if (std::string error = PrepareRun(cl, shared); !error.empty()) return Fail(error);

    HeldLog held;  // until the first scene is loaded
    engine::Engine engine(cl.options);
    if (int code = StartGame(engine, cl, shared, held); code != KEEP_RUNNING) return code;
    return cl.options.headless ? RunHeadless(engine, cl) : RunWindowed(engine);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    // The browser's frame loop leaves main by unwinding past it and keeps Run's stack, where the
    // engine lives. A try block here would hand that stack back on the way out (the browser
    // build's exception support restores the stack pointer at every call it guards), and the
    // next frame would run on a freed engine.
    return Run(argc, argv);
#else
    // Whatever a path or an argument holds, the run ends with one line and its exit code, never
    // an abort: a failure that escapes the checks (a name the system refuses) is reported too.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
#endif
}
