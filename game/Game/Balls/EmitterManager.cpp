#include "Game/Balls/EmitterManager.h"

#include <algorithm>

#include "Game/Audio/Sound.h"
#include "Game/Audio/SoundManager.h"
#include "Game/Effects/PositionedParticles.h"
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
    nextEmitClock = config->NextEmitClock();
}

bool EmitterManager::IsActive(const Emitter& emitter) const {
    return std::any_of(activeEmitters.begin(), activeEmitters.end(),
                       [&](const engine::Ref<Emitter>& e) { return e.get() == &emitter; });
}

void EmitterManager::UpdateEmitting(Emitter& emitter, bool enable) {
    PositionedParticles* particles = PositionedParticles::Instance();
    if (enable) {
        bool added = !IsActive(emitter);
        if (added) activeEmitters.push_back(engine::Ref<Emitter>(&emitter));
        if (particles && visualEffect) particles->Register(emitter.transform(), *visualEffect);
        QueueBurst(emitter);
        if (added && activeEmitters.size() == 1) QueueSound();
        return;
    }
    auto at = std::find_if(activeEmitters.begin(), activeEmitters.end(),
                           [&](const engine::Ref<Emitter>& e) { return e.get() == &emitter; });
    bool removed = at != activeEmitters.end();
    if (removed) activeEmitters.erase(at);
    if (particles) particles->Unregister(emitter.transform());
    if (removed && activeEmitters.empty() && emitSounds)
        if (SoundManager* sounds = SoundManager::Instance()) sounds->CancelSound(*emitSounds);
}

void EmitterManager::FixedUpdate() {
    if (!config || nextEmitClock < 0) return;
    if (nextEmitClock > config->metronome.Clock()) return;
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
    ++_queuedSounds;
}
