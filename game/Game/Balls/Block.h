#pragma once
// The base of every piece a ball can meet, and a solid square block by default. A ball hands
// its contacts to the block in this order: WillCollide (maybe several times), PrepareCollision
// once when the block takes charge (schedule the note), then HandleCollision in every fixed
// step from the collision instant until the block lets go.

#include "Game/Balls/Ball.h"
#include "Game/Timing/GridAligned.h"
#include "engine/core/Behaviour.h"

class SoundPlayer;

class Block : public engine::Behaviour {
    RONDO_OBJECT(Block, engine::Behaviour)
public:
    // The note played at a collision.
    engine::Ref<SoundPlayer> sound;

    // The grid alignment component on the block's object, or null.
    virtual GridAligned* Aligned() const;
    virtual GridAligned::Mode ExpectedSnapMode() const { return GridAligned::Mode::Middle; }
    // Whether a ball meeting the block at `collisionPoint` hits a left or right face.
    virtual bool IsHorizontalCollision(engine::Vector2 collisionPoint,
                                       engine::Vector2 moveDirection) const;
    // Whether the ball moves towards the block, given the signs towards its centre.
    virtual bool IsApproaching(const Ball& ball, int towardsCenterX, int towardsCenterY) const;
    virtual bool WillCollideInternal(const Ball::Collision& collision) const;
    // Called once when the block takes charge of the ball, ahead of the instant.
    virtual void PrepareCollision(Ball::Collision collision);
    // True: done, the ball is released. False: the block holds the ball and is asked again.
    virtual bool ResolveCollision(Ball::Collision collision);
    // What the block will do with the ball, for the trace ("jump", "left", ...); null when the
    // block only has one way of meeting a ball.
    virtual const char* CollisionDecision(const Ball::Collision& /*collision*/) const {
        return nullptr;
    }

    bool IsApproaching(const Ball& ball, engine::Vector2 collisionPoint) const;
    bool WillCollide(const Ball::Collision& collision) const;
    // True while the collision is still in progress.
    bool HandleCollision(Ball::Collision collision);

    engine::Vector2 Position() const;

    static void Reflect(engine::TypeBuilder& t);
};
