#pragma once
// A coloured block the player picks up with a finger (or the mouse) and drops onto a spot.
// Balls that reach it turn back; a coloured character paints every ball of another colour that
// it turns back with its own colour, with a burst of particles thrown towards the side the ball
// came from. Each character makes its own home spot where it starts. While it is dragged, the
// spot it would land on is marked; dropping it on a spot held by another character swaps the
// two, dropping it anywhere else sends it back to its spot. One character is dragged at a time:
// while one is in the air, other fingers lift nothing.
//
//   trace: {"kind": "character", "character", "event": "lift" | "drop", "spot", "cell": [x, y]}

#include <memory>
#include <vector>

#include "Game/Balls/Block.h"
#include "Game/Timing/ColorType.h"
#include "Game/Timing/Direction.h"
#include "engine/core/Event.h"
#include "engine/core/Prefab.h"
#include "engine/input/PointerEventData.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
class Animator;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace engine

class Spot;

class Character : public Block,
                  public engine::IPointerDownHandler,
                  public engine::IPointerUpHandler,
                  public engine::IDragHandler {
    RONDO_OBJECT(Character, Block)
public:
    // The burst of a recolouring: one base particle at an offset towards the ball's side, and
    // debris thrown round that side's bearing.
    struct ParticleParameters {
        // Its local x, y is the emission offset (for a ball coming from above).
        engine::Ref<engine::ParticleSystem> baseParticles;
        engine::Ref<engine::ParticleSystem> debrisParticles;
        int numParticles = 7;
        engine::Vector2 angleRange{-45, 45};  // degrees round the bearing
        engine::Vector2 velocityRange{1, 2};  // world units per second
        engine::ParticleSystem::EmitParams recolorParams;
        engine::Vector3 velocity;

        void Emit(engine::Vector3 position, Direction direction);
        static void Reflect(engine::StructBuilder<ParticleParameters>& b);
    };

    engine::Ref<SoundPlayer> pickupSound;
    engine::Ref<SoundPlayer> dropSound;
    ParticleParameters particleParameters;
    // The template of the home spot made at start (authored as "spot").
    std::shared_ptr<engine::Prefab> spotTemplate;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;

    // Keep the offset to the finger while dragged (else the character is centred on it).
    static inline bool KEEP_DRAG_OFFSET = true;
    // The character being dragged, or none.
    static inline engine::Ref<Character> draggedCharacter;

    int dragPointerId = -1;
    ColorType color = ColorType::White;
    engine::Vector3 dragOffset;
    // Spots the character touches, in the order of first contact.
    std::vector<engine::Ref<Spot>> dropSpots;
    engine::Ref<Spot> highlightedSpot;

    ColorType Color() const { return color; }
    void SetColor(ColorType value);
    Spot* GetSpot() const { return _spot.get(); }
    // Puts the character on `spot` (swapping with its occupant) and clears the cell of balls.
    void SetSpot(Spot* spot);
    engine::Vector3 DragOffset() const { return KEEP_DRAG_OFFSET ? dragOffset : engine::Vector3{}; }
    bool IsDragged() const { return draggedCharacter.get() == this; }
    // Lifts or puts down: layer, body, grid following, drawing layer, animation and sound.
    void SetIsDragged(bool value);

    // The character follows the finger's world point.
    void DragTo(engine::Vector3 point);
    // Marks the nearest spot in contact (or the character's own) as the drop target.
    void UpdateSpot();
    void EnterSpot(Spot& spot);
    void ExitSpot(Spot& spot);
    // Puts the character on the drop target, or back on its own spot.
    void Drop();

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;

    void PrepareCollision(Ball::Collision collision) override;
    bool ResolveCollision(Ball::Collision collision) override;
    const char* CollisionDecision(const Ball::Collision& collision) const override;

    void Awake() override;
    void Start() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    bool Recolors(const Ball::Collision& collision) const;
    engine::Vector3 FingerPoint(const engine::PointerEventData& e) const;
    void TraceEvent(const char* event, const Spot* spot, const Character* swapped = nullptr) const;

    engine::Ref<Spot> _spot;
    engine::Vector3 _liftPosition;  // where a character without a spot goes back to
    engine::Ref<engine::Rigidbody2D> _body;
    engine::Ref<engine::Animator> _animator;
    engine::Subscription _loopTime;
};
