/*
 * Keeps the two boundaries around the present, lastLoopClock and nextLoopClock, and compares the
 * drawn clock with the later one on each frame. OnAwake turns subDivisions into the fraction that
 * NextTime passes to the metronome, so it has to run before Start or Follow takes the first pair.
 * Update does nothing until one of those two has found a rhythm.
 */
#include "Game/Audio/MusicEvents.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/VisualClock.h"

RONDO_REGISTER(MusicEvents);

void MusicEvents::Reflect(engine::TypeBuilder& t) {
    t.Field("config", &MusicEvents::config)
        .Field("useBarTime", &MusicEvents::useBarTime)
        .Field("subDivisions", &MusicEvents::subDivisions);
}

void MusicEvents::OnAwake() {
    if (subDivisions < 1) {
        engine::Debug::LogWarning(
            engine::Format(
                "MusicEvents '{0}': field 'subDivisions' must be at least 1, got {1}; 1 is used",
                gameObject().name(), subDivisions),
            this);
        subDivisions = 1;
    }
    // Four subdivisions give 0.25, a loop of a quarter of a bar or beat. The check above keeps the
    // divisor at 1 or more.
    nextTimeFraction = 1.0 / subDivisions;
    if (!config) {
        engine::Debug::LogError(
            engine::Format(
                "MusicEvents '{0}': field 'config' names no RhythmConfig; no loop is announced",
                gameObject().name()),
            this);
    }
}

// Needs a config: callers check it, or check _running, first.
double MusicEvents::NextTime(int count) const {
    const Metronome& m = config->metronome;
    return useBarTime ? m.NextSubBarsClock(nextTimeFraction, count)
                      : m.NextSubBeatsClock(nextTimeFraction, count);
}

void MusicEvents::Start() {
    if (!config) return;
    lastLoopClock = NextTime(0);
    nextLoopClock = NextTime(1);
    _running = true;
}

// Also starts the loops when Start found no config. A boundary of the old grid that is still ahead
// is dropped unannounced; a null rhythm leaves the present grid running.
void MusicEvents::Follow(std::shared_ptr<RhythmConfig> rhythm) {
    if (!rhythm) return;
    config = std::move(rhythm);
    lastLoopClock = NextTime(0);
    nextLoopClock = NextTime(1);
    _running = true;
}

void MusicEvents::Update() {
    if (!_running) return;
    // The loop clock animates pieces: it follows the drawn clock, behind the sound's latency.
    const double now = engine::VisualClock::FromDsp(config->metronome.Clock());
    if (nextLoopClock <= now) {
        if (engine::Trace::enabled()) {
            engine::TraceRecord r;
            r["kind"] = "musicEvent";
            r["clock"] = nextLoopClock;
            engine::Trace::Write(r);
        }
        // The loop moves on and is traced even when nobody listens.
        if (onLoop.SubscriberCount() > 0) onLoop.Invoke(nextLoopClock);
        lastLoopClock = nextLoopClock;
        // Counted from the metronome's clock, not from the boundary just announced, which is what
        // skips the boundaries a late frame missed.
        nextLoopClock = NextTime(1);
    }
    if (updateLoopTime.SubscriberCount() == 0) return;
    const float a = static_cast<float>(lastLoopClock), b = static_cast<float>(nextLoopClock);
    const float t = static_cast<float>(now);
    // With boundaries at 10 and 10.5 and now at 10.125, this reports 0.25. The clamp holds it at 0
    // while the drawn clock is still short of lastLoopClock, and equal boundaries report 0 instead
    // of dividing by zero.
    updateLoopTime.Invoke(a == b ? 0.0f : std::clamp((t - a) / (b - a), 0.0f, 1.0f));
}
