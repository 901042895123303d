/*
 * Schedules a list of sound players on evenly spaced instants of the metronome's clock. Start
 * checks the configuration and fixes the first instant; Update then queues each step that is at
 * most one step away, until a list that does not loop runs out.
 */
#include "Game/Audio/BeatPlayback.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

RONDO_REGISTER(BeatPlayback);

double BeatPlayback::StepDuration() const {
    return config->metronome.BeatDuration() * static_cast<double>(beatsPerStep);
}

void BeatPlayback::Start() {
    // Set before the checks, so that an early return leaves Update idle.
    _done = true;
    if (!config) {
        engine::Debug::LogError("BeatPlayback '" + gameObject().name() +
                                    "': field 'config' names no RhythmConfig; nothing plays",
                                this);
        return;
    }
    // The negated comparison also rejects NaN, and a positive step is what lets the scheduling
    // loop in Update move past the current time.
    if (!(beatsPerStep > 0) || !std::isfinite(beatsPerStep) || players.empty()) return;
    _first = config->metronome.NextBeatsClock(startBeats);
    _step = 0;
    _done = false;
}

void BeatPlayback::Update() {
    if (_done) return;
    const double step = StepDuration();
    const double now = config->metronome.Clock();
    const auto count = static_cast<long long>(players.size());
    // Instants are computed from step 0 each time so that they never drift off the grid.
    for (double at = _first + static_cast<double>(_step) * step; at - now <= step;
         at = _first + static_cast<double>(_step) * step) {
        if (!loop && _step >= count) {
            _done = true;
            return;
        }
        // A destroyed player still uses up its step in silence, so the later ones keep their
        // beats.
        if (SoundPlayer* p = players[static_cast<size_t>(_step % count)].get()) p->Play(at);
        ++_step;
    }
}

void BeatPlayback::Reflect(engine::TypeBuilder& t) {
    t.Field("config", &BeatPlayback::config)
        .Field("players", &BeatPlayback::players)
        .Field("beatsPerStep", &BeatPlayback::beatsPerStep)
        .Field("startBeats", &BeatPlayback::startBeats)
        .Field("loop", &BeatPlayback::loop);
}
