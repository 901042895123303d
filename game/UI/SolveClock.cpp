#include "UI/SolveClock.h"

#include <algorithm>
#include <cmath>

#include "Game/Audio/MusicManager.h"
#include "Game/Audio/MusicSequencer.h"
#include "Game/Balls/EmitterManager.h"
#include "Game/Timing/DspClockSource.h"
#include "engine/core/Time.h"

bool SolveClock::References(double arrivedDsp, double& here, double& atStart) {
    EmitterManager* emitters = EmitterManager::Instance();
    if (!emitters || !emitters->config || !emitters->rhythmStarted()) return false;
    const Metronome& level = emitters->config->metronome;
    const double bar = level.BarDuration();
    here = level.Origin();
    if (here < arrivedDsp && bar > 0) here += std::floor((arrivedDsp - here) / bar) * bar;
    MusicManager* music = MusicManager::Instance();
    MusicSequencer* layer = music ? music->LevelTempoLayer() : nullptr;
    atStart = layer ? layer->LeadAtStart(level) : 0;
    return true;
}

namespace {
// Unscaled time runs a frame ahead of the DSP instant the frame reads; a run at the start
// delivers a scripted press one frame after its DSP instant too.
double FrameLead() {
    return std::max(0.0, engine::Time::unscaledTime() - DspClockSource::Now());
}
}  // namespace

int SolveClock::ToSolveTime(double dsp, double here, double atStart) {
    const double t = dsp - here + atStart + engine::Time::unscaledDeltaTime();
    // Rounded down: a script delivers a press at the first frame at or after its time.
    return std::clamp(static_cast<int>(std::floor(t * 100 + 1e-6)), 0, 65535);
}

double SolveClock::ToScriptTime(int time, double here, double atStart) {
    const double dsp = time / 100.0 - engine::Time::unscaledDeltaTime() - atStart + here;
    return dsp + FrameLead();
}
