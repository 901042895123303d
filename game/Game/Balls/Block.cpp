/*
 * Gives the default answers to a ball's questions: whether it will hit, which face it meets and
 * how it leaves. WillCollide and HandleCollision fix the sequence, and derived blocks change the
 * virtual steps they call.
 */
#include "Game/Balls/Block.h"

#include <cmath>

#include "Game/Audio/SoundPlayer.h"
#include "Game/Timing/Directions.h"
#include "engine/core/GameObject.h"

RONDO_REGISTER(Block);

namespace {
// The dead zone of the approach test: a ball level with the block's centre on one axis is
// neither approaching nor leaving on that axis.
constexpr float APPROACH_DEAD_ZONE = 0.15f;

int SignWithDeadZone(float v) {
    // An offset of 0.1 gives 0, which never equals a ball's direction of 1 or -1, so that axis
    // cannot count as approaching.
    if (std::fabs(v) <= APPROACH_DEAD_ZONE) return 0;
    return v < 0 ? -1 : 1;
}
}  // namespace

void Block::Reflect(engine::TypeBuilder& t) {
    t.Field("sound", &Block::sound);
}

engine::Vector2 Block::Position() const {
    return transform().position();
}

GridAligned* Block::Aligned() const {
    return GetComponent<GridAligned>();
}

bool Block::IsHorizontalCollision(engine::Vector2 collisionPoint,
                                  engine::Vector2 /*moveDirection*/) const {
    engine::Vector2 d = Position() - collisionPoint;
    // Equal distances on both axes count as a vertical hit.
    return std::fabs(d.x) > std::fabs(d.y);
}

bool Block::IsApproaching(const Ball& ball, int towardsCenterX, int towardsCenterY) const {
    // One matching axis is enough: a ball level with the centre but moving right towards it still
    // approaches.
    return towardsCenterX == ball.MoveDirectionX() || towardsCenterY == ball.MoveDirectionY();
}

bool Block::WillCollideInternal(const Ball::Collision& /*collision*/) const {
    return true;
}

void Block::PrepareCollision(Ball::Collision collision) {
    if (SoundPlayer* player = sound.get()) player->Play(collision.clock);
}

bool Block::ResolveCollision(Ball::Collision collision) {
    Ball* ball = collision.ball.get();
    if (!ball) return true;
    engine::Vector2 direction = ball->MoveDirection();
    // Mirrors only the axis that was hit: a ball moving (1, 1) that comes from Left leaves with
    // (-1, 1).
    if (Directions::ContainsAny(collision.comingFrom, Directions::Horizontal))
        direction.x = -direction.x;
    else if (Directions::ContainsAny(collision.comingFrom, Directions::Vertical))
        direction.y = -direction.y;
    ball->ChangeDirection(collision.point, collision.clock, direction);
    return true;
}

bool Block::IsApproaching(const Ball& ball, engine::Vector2 collisionPoint) const {
    engine::Vector2 d = Position() - collisionPoint;
    return IsApproaching(ball, SignWithDeadZone(d.x), SignWithDeadZone(d.y));
}

bool Block::WillCollide(const Ball::Collision& collision) const {
    const Ball* ball = collision.ball.get();
    if (!ball) return false;
    return IsApproaching(*ball, collision.point) && WillCollideInternal(collision);
}

bool Block::HandleCollision(Ball::Collision collision) {
    // Asked again in each step, so a ball that has stopped approaching is released without being
    // resolved.
    if (!WillCollide(collision)) return false;
    return !ResolveCollision(collision);
}
