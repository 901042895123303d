#pragma once
// A piece that lies on a grid edge rather than in a cell: it is contacted half a unit before
// the ball crosses its edge and only by balls that cross it, never by ones running along it.

#include "Game/Balls/Block.h"

class EdgeElement : public Block {
    RONDO_OBJECT(EdgeElement, Block)
public:
    // True when the piece lies on a horizontal edge.
    virtual bool Horizontal() const = 0;

    using Block::IsApproaching;

    bool IsHorizontalCollision(engine::Vector2 collisionPoint,
                               engine::Vector2 moveDirection) const override;
    bool IsApproaching(const Ball& ball, int towardsCenterX, int towardsCenterY) const override;
    bool WillCollideInternal(const Ball::Collision& collision) const override;
};
