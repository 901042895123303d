/*
 * Switches one source of balls on and off and launches its balls. Taps, enabling and disabling all
 * go through SetEmitting, which brings the EmitterManager's list, the animator and the sleep
 * effect into line before the emitting flag itself changes. While the emitter is on the list, the
 * manager calls Emit with the clock of each instant, and the ball is drawn from the BallManager in
 * the emitter's colour.
 */
#include "Game/Balls/Emitter.h"

#include "Game/Audio/SoundPlayer.h"
#include "Game/Balls/BallManager.h"
#include "Game/Balls/EmitterManager.h"
#include "Game/Effects/AssetSwap.h"
#include "Game/Timing/Directions.h"
#include "Util/AnimatorParameters.h"
#include "engine/anim/Animator.h"
#include "engine/core/Trace.h"
#include "engine/render/ParticleSystem.h"

RONDO_REGISTER(Emitter);

void Emitter::Reflect(engine::TypeBuilder& t) {
    t.Field("activeState", &Emitter::activeState)
        .Field("toggleSound", &Emitter::toggleSound)
        .Field("sleepEffect", &Emitter::sleepEffect)
        .Field("orientation", &Emitter::orientation)
        .Field("color", &Emitter::color)
        .Field("emitting", &Emitter::emitting);
}

void Emitter::Awake() {
    animator = GetComponent<engine::Animator>();
    _assetSwap = GetComponent<AssetSwap>();
    if (AssetSwap* swap = _assetSwap.get()) {
        swap->SetColor(color);
        swap->SetDirection(Directions::DominantDirection(orientation));
    }
}

void Emitter::SetColor(ColorType value) {
    if (value == ColorType::White) value = color;
    color = value;
    if (AssetSwap* swap = _assetSwap.get()) swap->SetColor(color);
}

void Emitter::SetEmitting(bool value) {
    // A repeat stops here, so the manager, the animator and the sleep effect react only to real
    // changes.
    if (value == emitting) return;
    if (EmitterManager* manager = EmitterManager::Instance()) manager->UpdateEmitting(*this, value);
    if (engine::Animator* a = animator.get()) a->SetBool(AnimatorParameters::Active, value);
    if (engine::ParticleSystem* sleep = sleepEffect.get()) {
        if (value) {
            sleep->Stop();
            sleep->Clear();
        } else {
            sleep->Play();
        }
    }
    emitting = value;
}

void Emitter::OnEnable() {
    // A level may store an emitter as on: it registers now, so the level starts with it
    // running. One stored as off shows its sleep effect and waits for a tap.
    bool stored = emitting;
    // The flag is first set to the opposite, because SetEmitting ignores an equal value: stored
    // true becomes false, and SetEmitting(true) then runs in full.
    emitting = !stored;
    SetEmitting(stored);
}

void Emitter::OnDisable() {
    // This leaves emitting false, so enabling the object again finds it stored as off and does not
    // resume.
    SetEmitting(false);
}

void Emitter::OnPointerDown(engine::PointerEventData& /*e*/) {
    SetEmitting(!emitting);
    if (engine::Trace::enabled())
        engine::Trace::Write(
            {{"kind", "toggle"}, {"emitter", gameObject().name()}, {"emitting", emitting}});
    if (SoundPlayer* player = toggleSound.get()) player->Play();
}

engine::Vector2 Emitter::LaunchDirection() const {
    // Turns the up vector by the orientation and keeps only the signs, so (0.7, -0.7) gives (1,
    // -1). A component of exactly 0 counts as +1.
    engine::Vector3 d = Directions::AsRotation(orientation) * engine::Vector3(0, 1, 0);
    return {d.x < 0 ? -1.0f : 1.0f, d.y < 0 ? -1.0f : 1.0f};
}

void Emitter::Emit(double emitClock) {
    if (!emitting) return;
    BallManager* pool = BallManager::Instance();
    if (!pool) return;
    engine::Vector2 position = transform().position();
    Ball* ball = pool->Get(position, color);
    if (!ball) return;
    // The ball is anchored at the instant it was due, not at the present time, so a late step does
    // not put it off the beat.
    ball->ChangeDirection(position, emitClock, LaunchDirection(), true);
    if (engine::Animator* a = animator.get()) a->SetTrigger(AnimatorParameters::Emit);
    if (engine::Trace::enabled()) {
        engine::Trace::Write({{"kind", "emit"},
                              {"emitter", gameObject().name()},
                              {"ball", ball->gameObject().name()},
                              {"color", static_cast<int>(ball->Color())},
                              {"point", {position.x, position.y}},
                              {"clock", emitClock}});
    }
}
