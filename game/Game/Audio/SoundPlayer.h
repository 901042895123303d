#pragma once
// The component a level piece carries for each of its sounds. Play(clock) starts the sound on
// a collision's DSP time, Play() at once for immediate feedback; either fires the player's
// particle effect with it, on the same instant. The kinds differ in which sound they play.
// A scheduled play also books the note flash of a NoteVisual (NoteFlash) on the same object.
//
// "visualEffect" is a particle system in the same file ({"ref": id}) or a prefab path whose
// root carries one; each player gets its own copy under its object.

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/render/ParticleSystem.h"

class Sound;

class SoundPlayer : public engine::Behaviour {
    RONDO_OBJECT(SoundPlayer, engine::Behaviour)
public:
    engine::Ref<engine::ParticleSystem> visualEffect;
    std::shared_ptr<engine::Prefab> visualEffectPrefab;

    // The particle system each play fires a copy of, or null.
    const engine::ParticleSystem* VisualEffect() const;
    bool IsVisualEffect() const { return VisualEffect() != nullptr; }
    // Active, enabled, with a sound that has a clip. Not a draw: a random pool draws once per
    // play, in the play itself, so that it does not repeat itself.
    bool IsPlayable();
    // The sound this player plays, or null.
    virtual ::Sound* Sound() const = 0;

    void Play(double clock);
    void Play();
    // Where this piece is heard: its x position on the main camera's view, from -MAX_PAN at the
    // left edge to MAX_PAN at the right (0 without a camera).
    float StereoPan() const;
    static constexpr float MAX_PAN = 0.6f;

    // Withdraws this player's sound booked for later and not yet started (for `clock` only):
    // a piece whose meeting was called off takes its note back. A sound already heard plays on.
    void Stop();
    void Stop(double clock);

    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    void PlayNow(float volume);
    bool _registeredEffect = false;
};
