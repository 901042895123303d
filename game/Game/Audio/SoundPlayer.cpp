/*
 * Books a piece's sound with the shared manager and fires the particles that go with it at the
 * same time. Start registers the effect under the object's transform, the same anchor that later
 * plays pass, and OnDestroy withdraws that registration. Playing reports a missing service and
 * carries on without it, while stopping and destroying pass over one in silence. Content gives the
 * effect as a prefab or as a reference, and VisualEffect() settles which of them counts.
 */
#include "Game/Audio/SoundPlayer.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "Game/Audio/ClipPlayer.h"
#include "Game/Audio/NoteVisual.h"
#include "Game/Audio/Sound.h"
#include "Game/Audio/SoundManager.h"
#include "Game/Audio/SoundParticles.h"
#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace {
// Both services are meant to exist before anything plays; if one does not, say so rather than
// fault, and stay silent.
SoundManager* Manager(const SoundPlayer& player) {
    SoundManager* manager = SoundManager::Instance();
    if (!manager)
        engine::Debug::LogError("SoundPlayer '" + player.gameObject().name() +
                                    "': there is no SoundManager to play through",
                                &player);
    return manager;
}

SoundParticles* Particles(const SoundPlayer& player) {
    SoundParticles* particles = SoundParticles::Current();
    if (!particles)
        engine::Debug::LogError("SoundPlayer '" + player.gameObject().name() +
                                    "': there is no PositionedParticles for its visual effect",
                                &player);
    return particles;
}

// "visualEffect": a prefab path or {"ref": id}; null clears.
engine::FieldInfo VisualEffectField() {
    engine::FieldInfo f;
    f.name = "visualEffect";
    f.read = [](engine::Object& o, const engine::Json& j, engine::LoadContext& ctx) {
        auto& self = static_cast<SoundPlayer&>(o);
        // Both sources are cleared before either is read, so a second read cannot leave the
        // earlier kind behind: {"ref": 4} read after a prefab path ends with only the reference
        // set.
        self.visualEffect.Reset();
        self.visualEffectPrefab.reset();
        if (j.is_null()) return;
        if (!j.is_string()) {
            engine::FieldTraits<engine::Ref<engine::ParticleSystem>>::Read(self.visualEffect, j,
                                                                           ctx);
            return;
        }
        engine::FieldTraits<std::shared_ptr<engine::Prefab>>::Read(self.visualEffectPrefab, j, ctx);
        if (self.visualEffectPrefab && self.visualEffectPrefab->HasRoot() &&
            !self.visualEffectPrefab->root().GetComponent<engine::ParticleSystem>()) {
            engine::ContentFieldError(
                ctx, "prefab " + engine::JsonExcerpt(j) + " has no ParticleSystem on its root");
            self.visualEffectPrefab.reset();
        }
    };
    f.copy = [](engine::Object& dst, const engine::Object& src) {
        auto& to = static_cast<SoundPlayer&>(dst);
        const auto& from = static_cast<const SoundPlayer&>(src);
        // The copy still refers to the source's particle system here; remap translates it
        // afterwards. The prefab is shared and needs no remapping.
        to.visualEffect = from.visualEffect;
        to.visualEffectPrefab = from.visualEffectPrefab;
    };
    f.remap = [](engine::Object& o, const engine::RefRemap& map) {
        engine::FieldTraits<engine::Ref<engine::ParticleSystem>>::Remap(
            static_cast<SoundPlayer&>(o).visualEffect, map);
    };
    return f;
}
}  // namespace

const engine::ParticleSystem* SoundPlayer::VisualEffect() const {
    // The prefab wins when both are set, which code can do since the fields are public.
    if (visualEffectPrefab && visualEffectPrefab->HasRoot())
        return visualEffectPrefab->root().GetComponent<engine::ParticleSystem>();
    return visualEffect.get();
}

bool SoundPlayer::IsPlayable() {
    if (!isActiveAndEnabled()) return false;
    ::Sound* sound = Sound();
    return sound && sound->HasClip();
}

void SoundPlayer::Play(double clock) {
    if (!IsPlayable()) return;
    SoundManager* manager = Manager(*this);
    if (!manager) return;
    manager->PlaySound(*Sound(), clock, 1.0f, StereoPan());
    if (NoteVisual* flash = GetComponent<NoteVisual>()) flash->Schedule(clock);
    if (!IsVisualEffect()) return;
    if (SoundParticles* particles = Particles(*this)) particles->Play(transform(), clock);
}

float SoundPlayer::StereoPan() const {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return 0;
    const float x = camera->WorldToViewportPoint(transform().position()).x;
    // A NaN would pass through std::clamp, whose comparisons with it are false, and reach the
    // mixer as a pan.
    if (!std::isfinite(x)) return 0;
    // The view runs from 0 to 1 across, so x = 0.75 gives 0.5 and a pan of 0.3; a piece off screen
    // at x = 1.4 gives 1.8, is clamped to 1 and stays at 0.6.
    return std::clamp(2 * x - 1, -1.0f, 1.0f) * MAX_PAN;
}

void SoundPlayer::Play() {
    PlayNow(1.0f);
}

void SoundPlayer::PlayNow(float volume) {
    if (!IsPlayable()) return;
    SoundManager* manager = Manager(*this);
    if (!manager) return;
    // The volume has to stay a float: a double here would select the overload that takes a DSP
    // time, and the volume would be read as a start time. Unlike a scheduled play, this one books
    // no note flash.
    manager->PlaySound(*Sound(), volume, StereoPan());
    if (!IsVisualEffect()) return;
    if (SoundParticles* particles = Particles(*this)) particles->Play(transform());
}

void SoundPlayer::Stop() {
    ::Sound* sound = Sound();
    // Neither Stop asks IsPlayable(), so a disabled player can still withdraw its booking. The
    // manager is told the sound asset, not which player asks.
    SoundManager* manager = SoundManager::Instance();
    if (sound && manager) manager->CancelSound(*sound);
}

void SoundPlayer::Stop(double clock) {
    ::Sound* sound = Sound();
    SoundManager* manager = SoundManager::Instance();
    if (sound && manager) manager->CancelSound(*sound, clock);
}

void SoundPlayer::Start() {
    const engine::ParticleSystem* effect = VisualEffect();
    if (!effect) return;
    SoundParticles* particles = Particles(*this);
    if (!particles) return;
    particles->Register(transform(), *effect);
    // Set only once Register has been called, so OnDestroy does not unregister an anchor that was
    // never registered.
    _registeredEffect = true;
}

void SoundPlayer::OnDestroy() {
    if (!_registeredEffect) return;
    _registeredEffect = false;
    // The service may have gone first when a whole scene is unloaded.
    if (SoundParticles* particles = SoundParticles::Current()) particles->Unregister(transform());
}

void SoundPlayer::Reflect(engine::TypeBuilder& t) {
    t.Custom(VisualEffectField());
}

RONDO_REGISTER(ClipPlayer);
