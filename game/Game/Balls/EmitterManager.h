#pragma once
// Fires every emitter that is on, together, at each multiple of the emission interval on the
// DSP clock, and queues the next instant's emission sound and bursts one interval ahead.
//
// Its rhythm is the level's tempo. When the level wakes, that rhythm becomes the game's: it
// joins the music's grid (MusicManager::LeadRhythm; at a new tempo its beats start on the bar
// where the music hands over to the level's part), and the meta scene's ball pool and loop
// clock take it. With --trace this writes
// {"kind":"rhythm","bpm":100,"beatsPerBar":4,"origin":t,"music":true,"clock":now}.

#include <memory>
#include <vector>

#include "Framework/SingletonBehavior.h"
#include "Game/Balls/Emitter.h"
#include "Game/Timing/RhythmConfig.h"

class Sound;

class EmitterManager;
// Instance(): the last manager created; null once it is destroyed.
using EmitterManagerBase = SingletonBehavior<EmitterManager, SingletonRole::LatestCreated>;

class EmitterManager : public EmitterManagerBase {
    RONDO_OBJECT(EmitterManager, EmitterManagerBase)
public:
    std::shared_ptr<RhythmConfig> config;
    std::shared_ptr<Sound> emitSounds;
    engine::Ref<engine::ParticleSystem> visualEffect;
    // Emitters that are on, in the order they were switched on.
    std::vector<engine::Ref<Emitter>> activeEmitters;
    double nextEmitClock = -1;

    void UpdateEmitting(Emitter& emitter, bool enable);
    bool IsActive(const Emitter& emitter) const;
    // Whether the rhythm has joined the music's grid (its origin is set).
    bool rhythmStarted() const { return _rhythmStarted; }
    // Emission sounds handed to the sound manager so far. It drops a repeat of one instant
    // itself, so this is the only place that tells how often the manager asked.
    int QueuedSoundCount() const { return _queuedSounds; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    // False when the meta scene's music or ball pool is not there yet; Start tries again.
    void StartRhythm(bool lastTry);
    void Emit(double currentClock);
    void QueueBurst(Emitter& emitter);
    void QueueSound();

    int _queuedSounds = 0;
    double _origin = 0;  // of the rhythm's grid when nextEmitClock was found
    bool _rhythmStarted = false;
};
