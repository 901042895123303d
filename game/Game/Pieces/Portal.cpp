/*
 * Adds a teleport to the half block's collision handling. Crosses decides, from the present faces,
 * whether a ball takes the doorway or is left to HalfBlock. For a crossing ball, PrepareCollision
 * books the sound and ResolveCollision waits for that same instant, then hands the ball to the
 * partner's portal point. Two lists carry state between steps: sounds booked at this portal, and
 * balls that have just come out of it, which the sending portal writes into its partner's list.
 */
#include "Game/Pieces/Portal.h"

#include <algorithm>

#include "Game/Audio/SoundPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/render/ParticleSystem.h"

RONDO_REGISTER(Portal);

namespace {
// Balls seldom wait in one portal's list for more than a step; a few slots are plenty.
constexpr size_t TELEPORTED_RESERVE = 8;
}  // namespace

void Portal::Reflect(engine::TypeBuilder& t) {
    t.Field("teleportSound", &Portal::teleportSound)
        .Field("other", &Portal::other)
        .Field("portal", &Portal::portal)
        .Field("teleportParticles", &Portal::teleportParticles);
}

void Portal::Awake() {
    _teleportedBalls.reserve(TELEPORTED_RESERVE);
    _bookedSounds.reserve(TELEPORTED_RESERVE);
    // The base Awake calls the virtual AlignOrientation, so the portal point is placed here as
    // well.
    HalfBlock::Awake();
}

engine::Vector2 Portal::PortalPosition() const {
    if (const engine::Transform* point = portal.get()) return point->position();
    return Position();
}

void Portal::AlignOrientation() {
    HalfBlock::AlignOrientation();
    engine::Transform* point = portal.get();
    if (!point) return;
    // With faces Up and Right the open side is down and left, and the offset of about 0.354
    // becomes (-0.25, -0.25).
    engine::Vector3 offset = Directions::AsRotation(Directions::Opposite(FaceDirections())) *
                             engine::Vector3(PortalOffset.x, PortalOffset.y, 0);
    point->SetLocalPosition(offset);
}

// An entry is used up by the first query about its ball; the next query gets Block's normal
// answer. An extra call for the same contact would therefore let the portal catch the ball it has
// just sent out.
bool Portal::IsApproaching(const Ball& ball, int towardsCenterX, int towardsCenterY) const {
    auto it = std::find_if(_teleportedBalls.begin(), _teleportedBalls.end(),
                           [&](const engine::Ref<Ball>& b) { return b.get() == &ball; });
    if (it != _teleportedBalls.end()) {
        _teleportedBalls.erase(it);
        return false;
    }
    return Block::IsApproaching(ball, towardsCenterX, towardsCenterY);
}

bool Portal::WillCollideInternal(const Ball::Collision& /*collision*/) const {
    // The base test is false for a ball that touches no face, which is just the ball that must be
    // teleported.
    return true;
}

// With faces Up and Right, a ball from Left heading Down crosses; one from Left heading Up meets a
// face and does not.
bool Portal::Crosses(const Ball::Collision& collision) const {
    Direction faces = FaceDirections();
    return Directions::ContainsNone(collision.comingFrom, faces) &&
           Directions::ContainsNone(collision.headingFor, faces);
}

const char* Portal::CollisionDecision(const Ball::Collision& collision) const {
    return Crosses(collision) ? "teleport" : nullptr;
}

void Portal::PrepareCollision(Ball::Collision collision) {
    HalfBlock::PrepareCollision(collision);
    if (!Crosses(collision) || !collision.config || !other) return;
    SoundPlayer* player = teleportSound.get();
    if (!player) return;
    // The base call above advanced only its own copy of the clock, so this still counts from
    // contact: 8.0 with a unit of 0.4 gives 8.1.
    double leave = collision.clock + 0.25 * collision.config->UnitDuration();
    player->Play(leave);
    // Balls that left without telling (back in the pool) hold no booking any more.
    std::erase_if(_bookedSounds, [](const Booking& b) {
        const Ball* live = b.ball.get();
        return !live || !live->Active();
    });
    _bookedSounds.push_back({engine::Ref<Ball>(collision.ball.get()), leave});
}

bool Portal::ResolveCollision(Ball::Collision collision) {
    if (!Crosses(collision)) {
        // The faces may have turned since PrepareCollision, so the test is made afresh on each
        // call. For a ball without a booking this does nothing.
        SettleBooking(collision.ball.get(), true);
        return HalfBlock::ResolveCollision(collision);
    }
    Ball* ball = collision.ball.get();
    if (!ball || !collision.config) return true;
    double leave = collision.clock + 0.25 * collision.config->UnitDuration();
    if (ball->metronome().Clock() < leave) return false;
    SettleBooking(ball, false);
    Teleport(collision, leave);
    return true;
}

void Portal::SettleBooking(const Ball* ball, bool withdraw) {
    auto it = std::find_if(_bookedSounds.begin(), _bookedSounds.end(),
                           [ball](const Booking& b) { return b.ball.get() == ball; });
    if (it == _bookedSounds.end()) return;
    // Stop is given the very instant that was passed to Play, which is why the booking keeps it.
    if (SoundPlayer* player = teleportSound.get(); player && withdraw) player->Stop(it->leave);
    _bookedSounds.erase(it);
}

void Portal::Teleport(const Ball::Collision& collision, double leave) {
    Ball* ball = collision.ball.get();
    Portal* partner = other.get();
    if (!partner) {
        // A lone portal is a broken level; the ball goes no further rather than vanishing
        // into nowhere mid-flight.
        ball->Remove();
        return;
    }
    engine::Vector2 from = PortalPosition();
    engine::Vector2 to = partner->PortalPosition();
    // Passing the booked instant rather than the present clock keeps the new ball on the beat,
    // even though this step runs slightly after it.
    Ball* fresh = ball->Teleport(to, leave);
    if (fresh) {
        // Drop balls that went back to the pool without touching the partner again.
        std::erase_if(partner->_teleportedBalls, [](const engine::Ref<Ball>& b) {
            const Ball* live = b.get();
            return !live || !live->Active();
        });
        // The new ball starts inside the partner's cell; without this entry the partner could take
        // it for an arriving ball.
        partner->_teleportedBalls.emplace_back(fresh);
    }
    if (engine::ParticleSystem* p = teleportParticles.get()) p->Play();
    if (engine::ParticleSystem* p = partner->teleportParticles.get()) p->Play();
    if (engine::Trace::enabled()) {
        engine::Trace::Write({{"kind", "teleport"},
                              {"from", gameObject().name()},
                              {"to", partner->gameObject().name()},
                              {"ball", ball->gameObject().name()},
                              {"newBall", fresh ? fresh->gameObject().name() : ""},
                              {"fromPoint", {from.x, from.y}},
                              {"toPoint", {to.x, to.y}},
                              {"clock", leave}});
    }
}
