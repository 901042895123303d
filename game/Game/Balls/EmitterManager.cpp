/*
 * Runs one emission schedule shared by the emitters that are switched on. Awake tries to join the
 * music's rhythm and works out the first instant, and Start repeats the joining if the managers it
 * needs were not there yet. FixedUpdate waits for nextEmitClock, moves it on, then has the active
 * emitters send their balls for the instant just reached, while the sound and bursts are queued
 * for the one after. UpdateEmitting edits the active list between emissions and queues or cancels
 * that upcoming feedback to match.
 */
#include "Game/Balls/EmitterManager.h"

#include <algorithm>

#include "Game/Audio/MusicEvents.h"
#include "Game/Audio/MusicManager.h"
#include "Game/Audio/Sound.h"
#include "Game/Audio/SoundManager.h"
#include "Game/Balls/BallManager.h"
#include "Game/Effects/PositionedParticles.h"
#include "Game/Timing/DspClockSource.h"
#include "engine/core/Trace.h"
#include "engine/render/ParticleSystem.h"

RONDO_REGISTER(EmitterManager);

void EmitterManager::Reflect(engine::TypeBuilder& t) {
    t.Field("config", &EmitterManager::config)
        .Field("emitSounds", &EmitterManager::emitSounds)
        .Field("visualEffect", &EmitterManager::visualEffect);
}

void EmitterManager::Awake() {
    Base::Awake();
    if (!config) {
        engine::Debug::LogError(
            engine::Format(
                "EmitterManager '{0}': field 'config' names no RhythmConfig; nothing is emitted",
                gameObject().name()),
            this);
        return;
    }
    // Joining comes before the first instant is computed, since it may set the origin of the grid.
    // If only the retry in Start succeeds, FixedUpdate sees that the origin differs from _origin
    // and recomputes the instant.
    StartRhythm(false);
    nextEmitClock = config->NextEmitClock();
    _origin = config->metronome.Origin();
}

void EmitterManager::Start() {
    // A level opened together with the meta scene wakes before the meta scene's managers.
    if (config && !_rhythmStarted) StartRhythm(true);
}

void EmitterManager::StartRhythm(bool lastTry) {
    // -1 stands for no music manager, so the rhythm does not count as started and Start tries
    // again.
    const double origin = [&] {
        if (MusicManager* music = MusicManager::Instance()) return music->LeadRhythm(config);
        return -1.0;
    }();
    BallManager* balls = BallManager::Instance();
    if (balls) balls->config = config;
    if (MusicEvents* loops = MusicEvents::Instance()) loops->Follow(config);
    _rhythmStarted = origin >= 0 && balls;
    // A failed first try stays silent. The last try writes its record even on failure, with
    // "music" telling whether the grid was joined.
    if (!engine::Trace::enabled() || !(_rhythmStarted || lastTry)) return;
    engine::TraceRecord r;
    r["kind"] = "rhythm";
    r["bpm"] = static_cast<double>(config->metronome.BPM());
    r["beatsPerBar"] = static_cast<int64_t>(config->metronome.BeatsPerBar());
    r["origin"] = config->metronome.Origin();
    r["music"] = origin >= 0;
    r["clock"] = DspClockSource::Now();
    engine::Trace::Write(r);
}

bool EmitterManager::IsActive(const Emitter& emitter) const {
    return std::any_of(activeEmitters.begin(), activeEmitters.end(),
                       [&](const engine::Ref<Emitter>& e) { return e.get() == &emitter; });
}

void EmitterManager::UpdateEmitting(Emitter& emitter, bool enable) {
    PositionedParticles* particles = PositionedParticles::Instance();
    if (enable) {
        // Switching on an emitter that is already listed adds no second entry, so it still sends
        // one ball per emission, but its burst is requested again.
        bool added = !IsActive(emitter);
        if (added) activeEmitters.push_back(engine::Ref<Emitter>(&emitter));
        if (particles && visualEffect) particles->Register(emitter.transform(), *visualEffect);
        QueueBurst(emitter);
        // One sound serves all emitters, so only the first to join an empty list asks for it;
        // later ones share the sound already queued.
        if (added && activeEmitters.size() == 1) QueueSound();
        return;
    }
    auto at = std::find_if(activeEmitters.begin(), activeEmitters.end(),
                           [&](const engine::Ref<Emitter>& e) { return e.get() == &emitter; });
    bool removed = at != activeEmitters.end();
    if (removed) activeEmitters.erase(at);
    if (particles) particles->Unregister(emitter.transform());
    // The queued sound belongs to the whole group and is cancelled only when the last active
    // emitter leaves.
    if (removed && activeEmitters.empty() && emitSounds)
        if (SoundManager* sounds = SoundManager::Instance()) sounds->CancelSound(*emitSounds);
}

void EmitterManager::FixedUpdate() {
    if (!config || nextEmitClock < 0) return;
    // The music moved the rhythm's grid (a hand-over later than the level expected).
    if (config->metronome.Origin() != _origin) {
        _origin = config->metronome.Origin();
        nextEmitClock = config->NextEmitClock();
    }
    // A step's instant is its fixed time moved onto the DSP clock, a sum whose last bits depend
    // on how long the run has gone: an emission due at the step's own instant (within far less
    // than a sample) is this step's, whenever the level was opened.
    if (nextEmitClock > config->metronome.Clock() + 1e-9) return;
    // The due instant is kept before nextEmitClock moves on, because QueueBurst and QueueSound
    // read the member. With instants at 4.0 and 6.0, the step reaching 4.0 anchors balls at 4.0
    // and queues feedback for 6.0.
    double emitClock = nextEmitClock;
    nextEmitClock = config->NextEmitClock();
    Emit(emitClock);
}

void EmitterManager::Emit(double currentClock) {
    // Emitters destroyed without being switched off read as none: drop them.
    std::erase_if(activeEmitters, [](const engine::Ref<Emitter>& e) { return !e; });
    if (activeEmitters.empty()) return;
    for (const engine::Ref<Emitter>& ref : activeEmitters) {
        Emitter* emitter = ref.get();
        emitter->Emit(currentClock);
        QueueBurst(*emitter);
    }
    QueueSound();
}

void EmitterManager::QueueBurst(Emitter& emitter) {
    if (!visualEffect) return;
    if (PositionedParticles* particles = PositionedParticles::Instance())
        particles->Play(emitter.transform(), nextEmitClock);
}

void EmitterManager::QueueSound() {
    if (!emitSounds) return;
    SoundManager* sounds = SoundManager::Instance();
    if (!sounds) return;
    sounds->PlaySound(*emitSounds, nextEmitClock, 1.0f);
    // Counted only once a request is really made; a missing sound or sound manager returns
    // earlier.
    ++_queuedSounds;
}
