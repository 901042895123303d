#include "Game/Pieces/RotatableBlock.h"

#include <algorithm>

#include "Game/Audio/SoundPlayer.h"
#include "Game/Effects/AssetSwap.h"
#include "Util/AnimatorParameters.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"

void RotatableBlock::Reflect(engine::TypeBuilder& t) {
    t.Field("rotateSound", &RotatableBlock::rotateSound)
        .Field("movementCurve", &RotatableBlock::movementCurve);
    t.Operation("EnableRotateCollider", &RotatableBlock::EnableRotateCollider);
    t.Operation("DisableRotateCollider", &RotatableBlock::DisableRotateCollider);
    t.Operation("RotationDone", &RotatableBlock::RotationDone);
}

void RotatableBlock::Awake() {
    animator = GetComponent<engine::Animator>();
    blockCollider = GetComponent<engine::BoxCollider2D>();
    rotateCollider = GetComponentInChildren<engine::PolygonCollider2D>(true);
    AlignOrientation();
}

void RotatableBlock::OnEnable() {
    if (engine::Animator* a = animator.get()) a->Play(AnimationStateHash(), 0, 1);
}

void RotatableBlock::AlignOrientation() {
    if (AssetSwap* swap = GetComponent<AssetSwap>()) swap->SetDirection(AlignmentDirection());
}

void RotatableBlock::OnPointerDown(engine::PointerEventData& /*e*/) {
    if (_turning && engine::Time::unscaledTime() - _turnStart > MAX_TURN_SECONDS) _turning = false;
    if (_turning) {
        if (_queuedTurns < MAX_QUEUED_TURNS) ++_queuedTurns;
        TraceTurn(true);
        return;
    }
    Rotate(static_cast<int>(Rotation()));
}

void RotatableBlock::Rotate(int steps) {
    SetFaceDirections(Directions::Rotate(FaceDirections(), steps));
    if (SoundPlayer* player = rotateSound.get()) player->Play();
    if (engine::BoxCollider2D* box = blockCollider.get()) box->SetEnabled(false);
    engine::Animator* a = animator.get();
    if (a) a->SetTrigger(AnimatorParameters::Rotate);
    // Without an animation the turn is over at once: nothing would report its end.
    _turning = a && a->isActiveAndEnabled() && a->controller();
    _turnStart = engine::Time::unscaledTime();
    TraceTurn(false);
}

void RotatableBlock::TraceTurn(bool queued) const {
    if (!engine::Trace::enabled()) return;
    engine::Trace::Write({{"kind", "turn"},
                          {"block", gameObject().name()},
                          {"queued", queued},
                          {"faces", static_cast<int>(FaceDirections())}});
}

void RotatableBlock::EnableRotateCollider() {
    if (engine::PolygonCollider2D* sweep = rotateCollider.get()) sweep->SetEnabled(true);
}

void RotatableBlock::DisableRotateCollider() {
    if (engine::PolygonCollider2D* sweep = rotateCollider.get()) sweep->SetEnabled(false);
}

void RotatableBlock::RotationDone() {
    if (engine::BoxCollider2D* box = blockCollider.get()) box->SetEnabled(true);
    // The turn animates the old picture round to the new facing; at rest the facing's own
    // variant takes over (its light and shadow do not turn with the block).
    AlignOrientation();
    _turning = false;
    if (_queuedTurns > 0) {
        --_queuedTurns;
        Rotate(static_cast<int>(Rotation()));
    }
}

bool RotatableBlock::WillCollideInternal(const Ball::Collision& collision) const {
    Direction faces = FaceDirections();
    return Directions::ContainsAny(collision.comingFrom, faces) ||
           Directions::ContainsAny(collision.headingFor, faces);
}

void RotatableBlock::PrepareCollision(Ball::Collision collision) {
    // A ball bounced back from inside is heard where it turns, half a unit after entering.
    if (Directions::ContainsNone(collision.comingFrom, FaceDirections())) collision.AdvanceClock(2);
    Block::PrepareCollision(collision);
}

bool RotatableBlock::ResolveCollision(Ball::Collision collision) {
    if (Directions::ContainsAny(collision.comingFrom, FaceDirections()))
        return Block::ResolveCollision(collision);
    return BounceBack(collision);
}

float RotatableBlock::BounceProgress(const Ball::Collision& collision, double fixedTime) {
    double start = collision.GetFixedTime(collision.clock);
    double end = collision.GetFixedTime(collision.clock + 0.5 * collision.config->UnitDuration());
    if (end <= start) return 1;
    auto t = static_cast<float>((fixedTime - start) / (end - start));
    return std::clamp(t, 0.0f, 1.0f);
}

bool RotatableBlock::BounceBack(const Ball::Collision& collision) {
    Ball* ball = collision.ball.get();
    if (!ball || !collision.config) return true;
    double now = engine::Time::fixedTime();
    double step = engine::Time::fixedDeltaTime();
    float t = BounceProgress(collision, now);
    engine::Vector2 direction = ball->MoveDirection();
    // The ball leaves in the last step before the bounce ends (anchored at its end instant, so
    // its path is the same): whatever it meets there at that instant is then known before the
    // instant, and its note is asked for ahead of time like every other.
    float previous = BounceProgress(collision, now - step);
    bool deepest = t >= 0.5f && previous < 0.5f;
    engine::Vector2 turningPoint = collision.point + direction * movementCurve.Evaluate(0.5f);
    if (t < 1 && BounceProgress(collision, now + step) < 1) {
        if (deepest) ball->SplitTrail(turningPoint);
        ball->MoveTo(collision.point + direction * movementCurve.Evaluate(t));
        return false;
    }
    // A bounce shorter than two steps may leave before its middle was held: split it here.
    if (previous < 0.5f) ball->SplitTrail(turningPoint);
    double leave = collision.clock + 0.5 * collision.config->UnitDuration();
    ball->ChangeDirection(collision.point, leave, -direction, false);
    return true;
}
