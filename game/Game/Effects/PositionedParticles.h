#pragma once
// Particle bursts that belong to a note appear when the note is heard, not when the code that
// scheduled it ran. Each anchor object gets its own copy of a particle template; requests are
// queued by (instant, anchor hash) on the rhythm clock and played in the first frame at or
// after their instant. A frame with nothing due looks at the head of the queue only and
// allocates nothing.
//   {"type": "PositionedParticles", "config": "assets/Rhythm.asset.json", "includeChildren": true}

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Framework/SingletonBehavior.h"
#include "Game/Audio/SoundParticles.h"
#include "Game/Timing/RhythmConfig.h"
#include "Game/Timing/TimedObject.h"
#include "engine/render/ParticleSystem.h"

class PositionedParticles;
// Instance(): the service, set when the component is created.
using PositionedParticlesBase =
    SingletonBehavior<PositionedParticles, SingletonRole::LatestCreated>;

class PositionedParticles : public PositionedParticlesBase, public SoundParticles {
    RONDO_OBJECT(PositionedParticles, PositionedParticlesBase)
public:
    // Playing a system also plays its child systems.
    bool includeChildren = true;
    // Its metronome's clock is "now"; the engine's DSP clock stands in when unset.
    std::shared_ptr<RhythmConfig> config;

    // Gives `anchor` its own copy of `particlesTemplate` as a child, keeping the template's
    // local placement. A second registration of the same anchor does nothing.
    void Register(engine::Transform& anchor,
                  const engine::ParticleSystem& particlesTemplate) override;
    // Forgets the anchor's system and withdraws its queued requests. The copy stops emitting and
    // is destroyed once the particles it shows have gone, so that registering and unregistering
    // again (an emitter switched on and off) leaves no idle copies behind.
    void Unregister(engine::Transform& anchor) override;
    bool IsRegistered(const engine::Transform& anchor) const;
    // Plays the anchor's system now.
    void Play(engine::Transform& anchor) override;
    // Plays at `clock`, at once when that is not in the future. A request for an anchor and
    // instant already queued is dropped.
    void Play(engine::Transform& anchor, double clock) override;

    size_t QueuedCount() const { return playQueue.size(); }

    void Awake() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    struct Registered {
        engine::Ref<engine::Transform> anchor;
        engine::Ref<engine::ParticleSystem> system;
    };
    using Request = std::pair<TimedObject, engine::Ref<engine::Transform>>;

    double Now() const;
    // Plays the system registered under `hash`, or logs the error for `anchor`.
    void PlayRegistered(int hash, const engine::Object* anchor);
    std::vector<Request>::iterator LowerBound(const TimedObject& key);
    void EraseKey(const TimedObject& key);
    // Destroys the unregistered copies whose particles have all gone.
    void DestroyFinished();

    std::unordered_map<int, Registered> particleSystems;  // by the anchor's hash
    std::vector<Request> playQueue;                       // sorted by key, keys unique
    std::vector<Request> _dueParticles;
    std::vector<TimedObject> _toRemove;
    std::vector<engine::Ref<engine::ParticleSystem>> _retiring;  // unregistered, still showing
};
