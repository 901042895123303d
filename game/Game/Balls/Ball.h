#pragma once
// A coloured ball that an emitter sends diagonally across the grid. Its path is a chain of
// straight segments, each anchored to a DSP-clock instant, so bounces land on the beat however
// the fixed steps fall. Physics contacts with blocks wait in a five-slot ring and are handed to
// one block at a time, which is warned ahead of the collision instant and asked to resolve it
// once the DSP clock gets there.

#include <array>
#include <memory>
#include <string>

#include "Framework/PooledObject.h"
#include "Game/Timing/ColorType.h"
#include "Game/Timing/Direction.h"
#include "Game/Timing/RhythmConfig.h"
#include "engine/core/Math.h"

namespace engine {
class Animator;
class Collider2D;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace engine

class AssetSwap;
class Block;
class Trail;

class Ball : public PooledObject<Ball> {
    using PooledBase = PooledObject<Ball>;
    RONDO_OBJECT(Ball, PooledBase)
public:
    static constexpr int RING_SIZE = 5;

    // One pending contact of a ball with a block. Blocks get it by value: what a block changes
    // on its copy (a later note) never reaches the ring.
    struct Collision {
        engine::Ref<Ball> ball;
        engine::Ref<Block> block;
        std::shared_ptr<RhythmConfig> config;
        engine::Vector2 point;   // the edge midpoint where the ball meets the block
        double clock = -1;       // the collision instant on the DSP clock
        Direction comingFrom{};  // the side of the block the ball comes from
        Direction headingFor{};  // the ball's motion along that side

        bool passed() const { return _passed; }
        bool handled() const { return _handled; }
        // The fixed-step time of DSP instant `c`, with the offset frozen when the contact passed.
        double GetFixedTime(double c) const { return _clockToFixedTime + c; }
        // Freezes the offset between the fixed-step clock and `passClock`.
        void Passed(double passClock);
        // Moves the instant by one `unitSubdivision`-th of a unit's travel time.
        void AdvanceClock(int unitSubdivision);
        void SetHandled(bool h);
        void Reset();

    private:
        friend class Ball;
        bool _passed = false;
        bool _handled = false;
        double _clockToFixedTime = 0;
    };

    // Authored on the template.
    engine::Ref<engine::SpriteRenderer> ballSprite;
    engine::Ref<engine::SpriteRenderer> shadowSprite;

    ColorType Color() const { return color; }
    // White keeps the present colour. Always re-applies the look and splits the trail.
    void SetColor(ColorType value);
    engine::Vector2 MoveDirection() const { return moveDirection; }
    // Stores the sign of each component (0 counts as +1) and sets the velocity.
    void SetMoveDirection(engine::Vector2 value);
    int MoveDirectionX() const { return moveDirection.x < 0 ? -1 : 1; }
    int MoveDirectionY() const { return moveDirection.y < 0 ? -1 : 1; }
    const Metronome& metronome() const { return config->metronome; }
    int CollisionCount() const;
    bool Active() const { return enabled(); }
    void SetActive(bool value);
    void SetElevate(bool value);
    void SetJumping(bool value);
    bool Jumping() const { return _jumping; }

    // Called by the ball pool after it has placed the ball at the emission point.
    void Initialize(std::shared_ptr<RhythmConfig> rhythm, ColorType ballColor);
    // Starts a straight segment that passes through `position` at DSP instant `clock`.
    void ChangeDirection(engine::Vector2 position, double clock, engine::Vector2 direction,
                         bool adjustTrail = true);
    // Drives the body there in the next physics step (blocks that hold the ball).
    void MoveTo(engine::Vector2 position);
    // A new ball of this colour continues the segment from `position`; this one is retired.
    Ball* Teleport(engine::Vector2 position, double clock);
    // Retired in the ball's next fixed step.
    void Remove() { deathClock = 0; }
    void SplitTrail(engine::Vector2 position);
    void ActivateTrail();
    void DeactivateTrail();
    void Raise() { SetElevate(true); }
    void Drop() { SetElevate(false); }

    // The ring's side of the protocol: the first pending contact with `block` is finished.
    void CollisionResolved(const Block* block, bool remove);

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

    static void Reflect(engine::TypeBuilder& t);

private:
    // White-box tests read the run-time state below and aim the contact ring through this.
    friend struct BallProbe;

    // Authored on the template (a colour and a direction of its own), then the ball's.
    ColorType color = ColorType::Red;
    engine::Vector2 moveDirection{1, 1};
    // Found at creation.
    engine::Ref<engine::Rigidbody2D> body;
    engine::Ref<engine::Collider2D> ballCollider;
    engine::Ref<engine::Animator> animator;
    engine::Ref<AssetSwap> assetSwap;
    engine::Ref<Trail> trailEffect;
    int originalSortingOrder = 0;
    // Fixed by Initialize: grid units per second along each axis, and the DSP instant at or
    // after which the ball is retired (0: in its next fixed step).
    double speed = 0;
    double deathClock = -1;
    std::shared_ptr<RhythmConfig> config;  // none while pooled
    // The current segment: where it starts and the fixed-step time the ball is there.
    engine::Vector2 moveOrigin;
    double moveOriginTime = 0;
    // The block in charge of the ball, and the ring of pending contacts (empty when cHead is
    // cTail, so at most four are pending).
    engine::Ref<Block> currentCollisionBlock;
    std::array<Collision, RING_SIZE> collisionBuffer{};
    int cHead = 0;
    int cTail = 0;

    void SyncPosition();
    void UpdateTrail(bool getNew);
    void Retire();
    void AdvanceTime();
    void TraceCollision(const Collision& c, const Block& block) const;
    void CalculateCollisionPoint(engine::Vector2& point, double& clock) const;
    void CalculateCollision(int index, engine::Vector2 point, double clock);
    void CollisionResolved(int index, bool remove);
    void RemoveCollision(int index);
    // Debug builds: asserts that the ring holds exactly its pending contacts.
    void CheckRing() const;
    engine::Vector2 BodyPosition() const;

    bool _jumping = false;
};
