/*
 * Narrows the block tests for an element lying along a grid edge, which a ball can only cross from
 * its two sides.
 */
#include "Game/Balls/EdgeElement.h"

#include "Game/Timing/Directions.h"

namespace {
int DirectionSign(float v) {
    return v < 0 ? -1 : 1;
}
}  // namespace

bool EdgeElement::IsHorizontalCollision(engine::Vector2 collisionPoint,
                                        engine::Vector2 moveDirection) const {
    engine::Vector2 d = Position() - collisionPoint;
    bool towards = DirectionSign(d.x) == DirectionSign(moveDirection.x) &&
                   DirectionSign(d.y) == DirectionSign(moveDirection.y);
    // For a horizontal element, a ball moving towards the centre makes a vertical hit; otherwise
    // the hit is horizontal, and WillCollideInternal refuses it.
    return towards != Horizontal();
}

bool EdgeElement::IsApproaching(const Ball& ball, int towardsCenterX, int towardsCenterY) const {
    // Both axes must match, so a zero from the dead zone on either one rules the hit out.
    return towardsCenterX == ball.MoveDirectionX() && towardsCenterY == ball.MoveDirectionY();
}

bool EdgeElement::WillCollideInternal(const Ball::Collision& collision) const {
    Direction allowed = Horizontal() ? Directions::Vertical : Directions::Horizontal;
    return Directions::ContainsAll(allowed, collision.comingFrom);
}
