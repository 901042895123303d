#pragma once
// The time base of an author's solve. A share code's presses are timed as a run that opens the
// level at its start plays them (`--play-code CODE --author-solve`), where the level's grid
// starts at the music's first hand-over. A level opened later, from the editor or a pasted code,
// joins the music's grid wherever it is then; its presses are moved by the difference between
// the two grids, so they meet the balls on the same beats. Each grid is taken from the last bar
// of the level's rhythm at or before the level arrived (its origin, when that is later).

#include <vector>

#include "Editor/LevelForm.h"

class SolveClock {
public:
    // The running level's grid reference and the one a run opening it at the start has; false
    // while the level's rhythm has not started. `arrivedDsp`: the DSP instant the level arrived.
    static bool References(double arrivedDsp, double& here, double& atStart);
    // A press seen in this frame (its DSP instant `dsp`), as a solve's time in hundredths.
    static int ToSolveTime(double dsp, double here, double atStart);
    // A solve's time (hundredths) as the unscaled time a script plays it at in this run.
    static double ToScriptTime(int time, double here, double atStart);
};
