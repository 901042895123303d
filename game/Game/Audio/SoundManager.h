#pragma once
// Every sound effect and note of the game goes through here. A request names a sound and
// the DSP time it must start at; the manager takes a pooled voice and schedules it on the
// audio clock to the frame. The same sound asset is started once per DSP time however many
// pieces ask for it, and a voice goes back to the pool a little after its clip has played
// out. Scheduling allocates nothing once the pool holds enough voices.
//
//   {"type": "SoundManager", "template": "sounds/SoundVoice.prefab.json",
//    "config": "assets/Rhythm.asset.json", "keepScene": true}

#include <memory>
#include <vector>

#include "Game/Audio/PooledSound.h"
#include "Game/Pools/SceneObjectDelayedPool.h"
#include "Game/Timing/RhythmConfig.h"

class Sound;

// A play request: the sound, its key (start time and the sound's hash) and a volume factor.
// Voices are made at the origin, at the root.
struct SoundManagerPooledInitParameters : IPooledInitParameter {
    Sound* sound = nullptr;
    TimedObject timedObject;
    float volume = 1;
    float pan = 0;  // stereo position, -1 .. 1

    engine::Vector2 Position() const override { return {0, 0}; }
    engine::Transform* Parent() const override { return nullptr; }
};

class SoundManager;
using SoundManagerPool =
    SceneObjectDelayedPool<SoundManager, PooledSound, SoundManagerPooledInitParameters>;

class SoundManager : public SoundManagerPool {
    RONDO_OBJECT(SoundManager, SoundManagerPool)
public:
    using PooledInitParameters = SoundManagerPooledInitParameters;

    // Only its metronome's DSP time is read; the engine's DSP clock stands in when unset.
    std::shared_ptr<RhythmConfig> config;

    // Plays `sound` from DSP time `clock` (at once when that has passed), at stereo position
    // `pan` (-1 left .. 1 right). When several pieces ask for one sound at one time, the first
    // one's position is heard.
    void PlaySound(Sound& sound, double clock, float volume = 1, float pan = 0);
    // Plays `sound` now.
    void PlaySound(Sound& sound, float volume = 1, float pan = 0);
    // Withdraws every voice of `sound` that the mixer has not started yet (one that sounds plays
    // out): the emission sound booked for the coming beat when the last emitter goes off.
    void CancelSound(Sound& sound);
    // The same for the voice of `sound` booked for DSP time `clock` only.
    void CancelSound(Sound& sound, double clock);

    // Keys of the voices started and not yet released.
    size_t PlayingCount() const { return currentlyplaying.size(); }
    bool IsPlaying(const TimedObject& key) const;

    static void Reflect(engine::TypeBuilder& t);

protected:
    // The DSP clock in seconds.
    double Time() const override;
    void OnAwake() override;
    // The voice is not moved: it starts the play and goes straight to the delayed Put.
    void Initialize(PooledSound& voice, PooledInitParameters parameters) override;
    double PutDelayed(PooledSound& voice) override { return voice.EndTime(); }
    // A voice still sounding waits; a virtual one counts as finished once its time is up.
    bool Ended(PooledSound& voice) override;
    void Remove(PooledSound& voice) override;

private:
    void PlayUnique(Sound& sound, double dspTime, float volume, float pan);
    // Stops and forgets the voices of `sound` not yet started whose time `which` accepts.
    template <class F>
    void Withdraw(Sound& sound, F which);
    // False when the key was already there.
    bool MarkPlaying(const TimedObject& key);
    void Unmark(const TimedObject& key);

    std::vector<TimedObject> currentlyplaying;  // sorted, unique
    PooledInitParameters _pooledInitParameters;
};
