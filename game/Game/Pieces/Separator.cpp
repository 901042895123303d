/*
 * Tells balls apart by colour at a line on the grid: one of the line's own colour goes on in a
 * jump, another is led along a curve and sent off mirrored. PrepareCollision sets off the sound
 * and the animation, while ResolveCollision moves the ball, returning false as long as the contact
 * runs and true once it is over. Both take the outcome from Passes, as CollisionDecision does, so
 * sound, picture and movement agree.
 */
#include "Game/Pieces/Separator.h"

#include <algorithm>

#include "Game/Audio/SoundPlayer.h"
#include "Game/Effects/AssetSwap.h"
#include "Game/Timing/Directions.h"
#include "Util/AnimatorParameters.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

RONDO_REGISTER(Separator);

void Separator::Reflect(engine::TypeBuilder& t) {
    t.Field("passSound", &Separator::passSound)
        .Field("horizontal", &Separator::horizontal)
        .Field("color", &Separator::color)
        .Field("movementCurve", &Separator::movementCurve);
}

void Separator::Awake() {
    animator = GetComponent<engine::Animator>();
    SetColor(color);
}

void Separator::SetColor(ColorType value) {
    if (value == ColorType::White) value = color;
    color = value;
    if (AssetSwap* swap = GetComponent<AssetSwap>()) swap->SetColor(color);
}

bool Separator::Passes(const Ball::Collision& collision) const {
    const Ball* ball = collision.ball.get();
    return ball && ball->Color() == color;
}

const char* Separator::CollisionDecision(const Ball::Collision& collision) const {
    if (Passes(collision)) return "jump";
    return collision.comingFrom == Direction::Left ? "left" : "right";
}

void Separator::PrepareCollision(Ball::Collision collision) {
    engine::Animator* a = animator.get();
    if (Passes(collision)) {
        // The collision is a copy, so moving its clock on shifts only the note and leaves the
        // contact time that ResolveCollision works from.
        collision.AdvanceClock(2);  // the ball is over the line half a unit after the contact
        if (SoundPlayer* player = passSound.get()) player->Play(collision.clock);
        if (a) a->SetTrigger(AnimatorParameters::Pass);
        return;
    }
    collision.AdvanceClock(4);  // the bounce is heard as the ball turns, a quarter unit in
    if (SoundPlayer* player = sound.get()) player->Play(collision.clock);
    if (a)
        a->SetTrigger(collision.comingFrom == Direction::Left ? AnimatorParameters::ReflectL
                                                              : AnimatorParameters::ReflectR);
}

bool Separator::ResolveCollision(Ball::Collision collision) {
    Ball* ball = collision.ball.get();
    if (!ball || !collision.config) return true;
    if (!Passes(collision)) return Bounce(collision);
    double over = collision.clock + 0.5 * collision.config->UnitDuration();
    bool jumping = ball->metronome().Clock() < over;
    ball->SetJumping(jumping);
    return !jumping;
}

bool Separator::Bounce(const Ball::Collision& collision) {
    Ball* ball = collision.ball.get();
    double unit = collision.config->UnitDuration();
    double start = collision.GetFixedTime(collision.clock);
    double end = collision.GetFixedTime(collision.clock + unit);
    // A bounce of no length counts as finished, which keeps the division away from zero.
    double p = end > start ? (engine::Time::fixedTime() - start) / (end - start) : 1;
    auto t = static_cast<float>(std::clamp(p, 0.0, 1.0));
    float across = movementCurve.Evaluate(t);
    engine::Vector2 d = ball->MoveDirection();
    // Travel along the line is linear and only the part across it follows the curve. With a
    // horizontal line and d = (1, -1), half way gives x + 0.5, and at the end the curve's 0 leaves
    // (1, 0), from where the ball goes on with (1, 1).
    engine::Vector2 offset = horizontal ? engine::Vector2{d.x * t, d.y * across}
                                        : engine::Vector2{d.x * across, d.y * t};
    engine::Vector2 position = collision.point + offset;
    if (p < 1) {
        ball->MoveTo(position);
        return false;
    }
    engine::Vector2 reflected =
        horizontal ? engine::Vector2{d.x, -d.y} : engine::Vector2{-d.x, d.y};
    ball->ChangeDirection(position, collision.clock + unit, reflected, true);
    return true;
}
