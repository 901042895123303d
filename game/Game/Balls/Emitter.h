#pragma once
// A source of balls on the grid: the player taps it on and off, and while it is on the
// emitter manager fires it on the shared emission cadence.

#include "Game/Timing/ColorType.h"
#include "Game/Timing/Direction.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/input/PointerEventData.h"

namespace engine {
class Animator;
class ParticleSystem;
}  // namespace engine

class AssetSwap;
class SoundPlayer;

class Emitter : public engine::Behaviour, public engine::IPointerDownHandler {
    RONDO_OBJECT(Emitter, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> activeState;
    engine::Ref<SoundPlayer> toggleSound;
    engine::Ref<engine::ParticleSystem> sleepEffect;
    Orientation orientation = Orientation::NE;
    ColorType color = ColorType::Red;
    engine::Ref<engine::Animator> animator;
    bool emitting = false;

    ColorType Color() const { return color; }
    // White keeps the present colour.
    void SetColor(ColorType value);
    bool Emitting() const { return emitting; }
    void SetEmitting(bool value);
    // The direction balls leave in, each component -1 or +1.
    engine::Vector2 LaunchDirection() const;

    // Sends one ball on its diagonal, anchored at `emitClock`; nothing while off.
    void Emit(double emitClock);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // A tap toggles the emitter as the finger lands, like a block's turn: every piece acts on
    // the press, which is the moment a player taps to the beat.
    void OnPointerDown(engine::PointerEventData& e) override;

    static void Reflect(engine::TypeBuilder& t);

private:
    engine::Ref<AssetSwap> _assetSwap;
};
