#pragma once
// A half block whose open half is a doorway. Its faces reflect and bounce back like any half
// block's; a ball that crosses the open half towards the open side is taken out at the portal
// point, a quarter unit into the cell, and a ball of its colour goes on from the partner's
// portal point on the same beat.

#include <vector>

#include "Game/Pieces/HalfBlock.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

class Portal : public HalfBlock {
    RONDO_OBJECT(Portal, HalfBlock)
public:
    // The portal point for a portal facing Up, before it is turned to the open side.
    static constexpr engine::Vector2 PortalOffset{0, 0.35355338f};

    engine::Ref<SoundPlayer> teleportSound;
    engine::Ref<Portal> other;
    // The portal point; a child of the turning picture, so it turns with it.
    engine::Ref<engine::Transform> portal;
    engine::Ref<engine::ParticleSystem> teleportParticles;

    engine::Vector2 PortalPosition() const;
    // Places the portal point on the open side of the present facing.
    void AlignOrientation() override;

    bool IsApproaching(const Ball& ball, int towardsCenterX, int towardsCenterY) const override;
    using Block::IsApproaching;
    bool WillCollideInternal(const Ball::Collision& collision) const override;
    // The teleport's sound is asked for here, for the instant the ball goes through, so it
    // sounds on the collision grid like every note rather than in whichever fixed step the
    // teleport is carried out. A tap that turns the portal before then takes it back.
    void PrepareCollision(Ball::Collision collision) override;
    bool ResolveCollision(Ball::Collision collision) override;
    const char* CollisionDecision(const Ball::Collision& collision) const override;

    void Awake() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    bool Crosses(const Ball::Collision& collision) const;
    // Hands the ball over to the partner portal, which sends it on at `leave` (DSP clock).
    void Teleport(const Ball::Collision& collision, double leave);
    // The teleport sound booked for `ball`: forgotten, and withdrawn when `withdraw` is set
    // (a tap turned the portal while the ball was on its way in).
    void SettleBooking(const Ball* ball, bool withdraw);

    // Balls whose teleport sound is booked, with the instant it is booked for.
    struct Booking {
        engine::Ref<Ball> ball;
        double leave = 0;
    };
    std::vector<Booking> _bookedSounds;

    // Balls that have just come out of this portal: their first contact with it is ignored.
    // The approach test is a query, but forgetting the ball is part of answering it.
    mutable std::vector<engine::Ref<Ball>> _teleportedBalls;
};
