/*
 * Steps the started engine without a window, then lets CloseOutputs decide the exit code. A plain
 * run has a fixed number of frames, while a film is stepped one frame at a time so that it can
 * stop after the solve.
 */
#include "HeadlessRun.h"

#include <cmath>
#include <string>

#include "Fail.h"
#include "Game/Balls/EmitterManager.h"
#include "Game/Progress/Totem.h"
#include "OutputChecks.h"
#include "engine/core/Engine.h"
#include "engine/video/FilmSystem.h"

using namespace engine;

namespace {

// A film's frames: from the start to the solved moment and two bars more; false when the level
// is not solved within the run's seconds.
bool RunFilm(Engine& engine, const CommandLine& cl) {
    const auto last = static_cast<long long>(std::llround(cl.seconds * cl.options.fps));
    double end = -1;
    for (long long frame = 0; frame < last; ++frame) {
        engine.RunFrames(1);
        const double now = static_cast<double>(frame + 1) / cl.options.fps;
        if (end < 0 && Totem::Instance() && Totem::Instance()->FullyActive()) {
            const EmitterManager* emitters = EmitterManager::Instance();
            const double bar =
                emitters && emitters->config ? emitters->config->metronome.BarDuration() : 2.0;
            // Set once, at the first frame that finds the totem fully active. With 2-second bars,
            // a solve at 5 s ends the film at 9 s.
            end = now + 2 * bar;
        }
        if (end >= 0 && now >= end - 1e-9) return true;
    }
    return false;
}

}  // namespace

int RunHeadless(Engine& engine, const CommandLine& cl) {
    if (!cl.filmLevel.empty()) {
        if (!RunFilm(engine, cl)) {
            // The film is abandoned before Shutdown, while its system still exists.
            if (auto* film = engine.GetSystem<FilmSystem>()) film->Abandon();
            engine.Shutdown();
            return Fail("the solve does not solve " + cl.filmLevel + " within " +
                            std::to_string(static_cast<int>(cl.seconds)) + " s: no film written",
                        1);
        }
    } else {
        auto frames = static_cast<long long>(std::llround(cl.seconds * cl.options.fps));
        engine.RunFrames(frames);
    }
    return CloseOutputs(engine);
}
