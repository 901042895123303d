#pragma once
// A block the player turns with a tap. Its solid faces reflect balls that arrive from outside;
// a ball entering through an open side towards a face comes straight back along its path half
// a unit later; any other ball passes. While it turns, its box is off and the sweep removes
// every ball it meets.

#include "Game/Balls/Block.h"
#include "Game/Timing/Directions.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/input/PointerEventData.h"

namespace engine {
class Animator;
class BoxCollider2D;
class PolygonCollider2D;
}  // namespace engine

class AssetSwap;

class RotatableBlock : public Block, public engine::IPointerDownHandler {
    RONDO_OBJECT(RotatableBlock, Block)
public:
    engine::Ref<SoundPlayer> rotateSound;
    // Displacement of a bounced ball along its incoming direction over the bounce; 0 at both
    // ends, deepest at 0.5.
    engine::AnimationCurve movementCurve;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::BoxCollider2D> blockCollider;
    engine::Ref<engine::PolygonCollider2D> rotateCollider;

    // A tap turns the block; a tap while it turns is kept and turns it again when the turn is
    // done, so the picture always shows the facing that balls meet.
    void OnPointerDown(engine::PointerEventData& e) override;
    bool Turning() const { return _turning; }
    int QueuedTurns() const { return _queuedTurns; }
    virtual Direction FaceDirections() const = 0;
    virtual void SetFaceDirections(Direction value) = 0;
    virtual Directions::Rotation Rotation() const = 0;
    virtual Direction AlignmentDirection() const = 0;
    // The rest state of the present facing.
    virtual int AnimationStateHash() const = 0;
    // Shows the picture variant of the facing.
    virtual void AlignOrientation();
    virtual void Rotate(int steps);

    void EnableRotateCollider();
    void DisableRotateCollider();
    void RotationDone();

    bool WillCollideInternal(const Ball::Collision& collision) const override;
    void PrepareCollision(Ball::Collision collision) override;
    bool ResolveCollision(Ball::Collision collision) override;

    void Awake() override;
    void OnEnable() override;

    static void Reflect(engine::TypeBuilder& t);

    // Taps kept while a turn runs; more are dropped (a quarter block turns round once).
    static constexpr int MAX_QUEUED_TURNS = 3;
    // A turn whose animation never reports its end is taken as done after this long.
    static constexpr double MAX_TURN_SECONDS = 2.0;

private:
    void TraceTurn(bool queued) const;
    bool _turning = false;
    int _queuedTurns = 0;
    double _turnStart = 0;

    // Progress of the bounce at fixed-step time `fixedTime`, in [0, 1].
    static float BounceProgress(const Ball::Collision& collision, double fixedTime);
    bool BounceBack(const Ball::Collision& collision);
};
