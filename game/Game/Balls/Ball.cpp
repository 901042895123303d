/*
 * Moves a pooled ball along diagonals in time with the metronome and settles its contacts with
 * blocks. Trigger callbacks put contacts into a small ring and take them out; FixedUpdate walks
 * the ring, lets one block at a time claim the ball and hands it the contact once its DSP time has
 * come. Position is derived from an origin and a start time, so a bounce can be dated earlier than
 * the step that notices it. Initialize must come before ChangeDirection, which needs the speed,
 * and a deathClock that has passed sends the ball back to the pool.
 */
#include "Game/Balls/Ball.h"

#include <cassert>

#include "Extensions/NumberExtensions.h"
#include "Game/Balls/BallManager.h"
#include "Game/Balls/Block.h"
#include "Game/Effects/AssetSwap.h"
#include "Game/Effects/Trail.h"
#include "Game/Effects/TrailManager.h"
#include "Game/Timing/GridAligned.h"
#include "Util/AnimatorParameters.h"
#include "Util/Layers.h"
#include "engine/anim/Animator.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

RONDO_REGISTER(Ball);

namespace {
// Resolutions one ball may go through in one step. Each resolution re-judges every other
// pending contact, so two faces that kept handing a ball back and forth at the same instant
// would otherwise never let the step end.
constexpr int MAX_RESOLUTIONS_PER_STEP = 2 * Ball::RING_SIZE;

int Next(int index) {
    return (index + 1) % Ball::RING_SIZE;
}

const char* DirectionName(Direction d) {
    switch (d) {
        case Direction::Up:
            return "Up";
        case Direction::Right:
            return "Right";
        case Direction::Down:
            return "Down";
        case Direction::Left:
            return "Left";
    }
    return "None";
}

engine::Vector2 Snapped(engine::Vector3 (*snap)(engine::Vector3), engine::Vector2 p) {
    return snap(engine::Vector3(p.x, p.y, 0));
}
}  // namespace

// ---- Collision -------------------------------------------------------------------------------

void Ball::Collision::Passed(double passClock) {
    // The offset that turns a DSP time into a fixed time by addition. With fixedTime 12.0 and
    // passClock 30.5 it is -18.5, so a contact due at 30.48 falls at 11.98 in fixed time.
    _clockToFixedTime = engine::Time::fixedTime() - passClock;
    _passed = true;
}

void Ball::Collision::AdvanceClock(int unitSubdivision) {
    // A subdivision of 4 moves the contact a quarter unit later, a negative one moves it earlier;
    // 0 leaves it alone instead of dividing by zero.
    if (config && unitSubdivision != 0) clock += config->UnitDuration() / unitSubdivision;
}

void Ball::Collision::SetHandled(bool h) {
    _handled = h;
    // A contact opened again must be timed afresh: AdvanceTime calls Passed() only while this flag
    // is clear.
    if (!h) _passed = false;
}

void Ball::Collision::Reset() {
    _passed = false;
    _handled = false;
    ball.Reset();
    block.Reset();
    // An empty config marks the slot as free; OnTriggerEnter2D and CheckRing both assert on it.
    config.reset();
}

// ---- Ball ----------------------------------------------------------------------------------

void Ball::Reflect(engine::TypeBuilder& t) {
    t.Field("ballSprite", &Ball::ballSprite)
        .Field("shadowSprite", &Ball::shadowSprite)
        .Field("color", &Ball::color)
        .Field("moveDirection", &Ball::moveDirection);
    t.Operation("Raise", &Ball::Raise);
    t.Operation("Drop", &Ball::Drop);
    t.Operation("ActivateTrail", &Ball::ActivateTrail);
    t.Operation("DeactivateTrail", &Ball::DeactivateTrail);
}

void Ball::Awake() {
    PooledBase::Awake();
    body = GetComponent<engine::Rigidbody2D>();
    ballCollider = GetComponent<engine::Collider2D>();
    animator = GetComponent<engine::Animator>();
    assetSwap = GetComponent<AssetSwap>();
    if (engine::SpriteRenderer* sprite = ballSprite.get())
        originalSortingOrder = sprite->sortingOrder();
}

int Ball::CollisionCount() const {
    // A tail below the head has wrapped round: with five slots, head 4 and tail 1 give -3, which
    // wraps to 2 contacts.
    return NumberExtensions::Wrap(cTail - cHead, RING_SIZE);
}

engine::Vector2 Ball::BodyPosition() const {
    if (engine::Rigidbody2D* b = body.get()) return b->position();
    return transform().position();
}

void Ball::SetColor(ColorType value) {
    // White stands for "keep the present colour". The new colour must be stored before the trail
    // is split, because UpdateTrail() asks for the fresh trail in `color`.
    if (value == ColorType::White) value = color;
    color = value;
    if (AssetSwap* swap = assetSwap.get()) swap->SetColor(color);
    if (trailEffect) SplitTrail(Snapped(&GridAligned::SnapToEdge, BodyPosition()));
}

void Ball::SetMoveDirection(engine::Vector2 value) {
    // Only the signs count, so the ball moves diagonally: (0, -3) becomes (1, -1), with zero taken
    // as positive. `speed` therefore applies to each axis, not to the length of the velocity.
    moveDirection = {value.x < 0 ? -1.0f : 1.0f, value.y < 0 ? -1.0f : 1.0f};
    if (engine::Rigidbody2D* b = body.get())
        b->SetVelocity(moveDirection * static_cast<float>(speed));
}

void Ball::SetActive(bool value) {
    SetEnabled(value);
    if (engine::SpriteRenderer* s = ballSprite.get()) s->SetEnabled(value);
    if (engine::SpriteRenderer* s = shadowSprite.get()) s->SetEnabled(value);
    if (engine::Collider2D* c = ballCollider.get()) c->SetEnabled(value);
    if (engine::Rigidbody2D* b = body.get()) b->SetSimulated(value);
    UpdateTrail(value);
}

void Ball::SetElevate(bool value) {
    engine::SpriteRenderer* sprite = ballSprite.get();
    if (!sprite) return;
    sprite->SetSortingLayerName(value ? "Separator" : "Ball");
    sprite->SetSortingOrder(value ? 1 : originalSortingOrder);
}

void Ball::SetJumping(bool value) {
    if (value == _jumping) return;
    if (value)
        if (engine::Animator* a = animator.get()) a->SetTrigger(AnimatorParameters::Jump);
    _jumping = value;
}

void Ball::Initialize(std::shared_ptr<RhythmConfig> rhythm, ColorType ballColor) {
    config = std::move(rhythm);
    // Colour comes before SetActive(true), which fetches a trail in that colour.
    SetColor(ballColor);
    if (!config) {
        engine::Debug::LogError(
            engine::Format("Ball '{0}': no rhythm configuration; it retires at once",
                           gameObject().name()),
            this);
        speed = 0;
        deathClock = 0;
        // Activated even so, because it is FixedUpdate that finds the missing config and returns
        // the ball to the pool.
        SetActive(true);
        return;
    }
    speed = config->Speed();
    deathClock = config->NextDeathClock();
    SetActive(true);
}

void Ball::ChangeDirection(engine::Vector2 position, double clock, engine::Vector2 direction,
                           bool adjustTrail) {
    moveOrigin = position;
    SetMoveDirection(direction);
    double now = config ? metronome().Clock() : clock;
    // Moves the DSP time of the turn onto the fixed clock. With fixedTime 10.00, now 50.03 and
    // clock 50.00, the origin time is 9.97, so SyncPosition() places the ball 0.03 s of travel
    // beyond the turn. Without a config `now` equals `clock` and the ball starts exactly at
    // `position`.
    moveOriginTime = engine::Time::fixedTime() - now + clock;
    if (adjustTrail)
        if (Trail* trail = trailEffect.get()) trail->AdjustEnd(position, false);
    SyncPosition();
}

void Ball::SyncPosition() {
    // Computed from the origin each time instead of added up per step, so rounding errors do not
    // accumulate.
    auto travelled = static_cast<float>((engine::Time::fixedTime() - moveOriginTime) * speed);
    engine::Vector2 p = moveOrigin + moveDirection * travelled;
    if (engine::Rigidbody2D* b = body.get())
        b->SetPosition(p);
    else
        transform().SetPosition(engine::Vector3(p.x, p.y, 0));
}

void Ball::MoveTo(engine::Vector2 position) {
    if (engine::Rigidbody2D* b = body.get())
        b->MovePosition(position);
    else
        transform().SetPosition(engine::Vector3(position.x, position.y, 0));
}

Ball* Ball::Teleport(engine::Vector2 position, double clock) {
    Ball* other = BallManager::Instance() ? BallManager::Instance()->Get(position, color) : nullptr;
    if (other) other->ChangeDirection(position, clock, moveDirection, true);
    if (Trail* trail = trailEffect.get())
        trail->AdjustEnd(
            Snapped([](engine::Vector3 p) { return GridAligned::SnapWithFactor(p, 0.25f); },
                    BodyPosition()),
            true);
    // This ball retires in its next FixedUpdate, not here, so the caller can finish with it. That
    // happens even when no replacement was obtained and null is returned.
    deathClock = 0;
    return other;
}

void Ball::SplitTrail(engine::Vector2 position) {
    Trail* trail = trailEffect.get();
    if (!trail) return;
    // The old trail must be ended before UpdateTrail() gives it back to the manager. The fresh one
    // starts at the same position, so the two join without a gap; the pointer is read again
    // because `trail` is no longer this ball's.
    trail->AdjustEnd(position, true);
    trail->PushBack();
    UpdateTrail(true);
    if (Trail* fresh = trailEffect.get()) fresh->AdjustStart(position);
}

void Ball::ActivateTrail() {
    if (!trailEffect) UpdateTrail(true);
}

void Ball::DeactivateTrail() {
    if (trailEffect) UpdateTrail(false);
}

void Ball::UpdateTrail(bool getNew) {
    TrailManager* trails = TrailManager::Instance();
    if (Trail* trail = trailEffect.get()) {
        if (trails) trails->Put(*trail);
        trailEffect.Reset();
    }
    if (getNew && trails) trailEffect = trails->Get(transform(), color);
}

void Ball::FixedUpdate() {
    // The single way into Retire(): a teleport or a turning block only sets deathClock to 0, so
    // the ball is not torn down in the middle of a callback or while its ring is being walked.
    if (config && deathClock > metronome().Clock()) {
        AdvanceTime();
        return;
    }
    Retire();
}

void Ball::Retire() {
    if (engine::Trace::enabled()) {
        engine::Trace::Write({{"kind", "retire"},
                              {"ball", gameObject().name()},
                              {"clock", config ? metronome().Clock() : 0.0}});
    }
    SetActive(false);
    config.reset();
    // A ball retired in mid-air must jump again when the pool hands it out next time.
    _jumping = false;
    Drop();
    currentCollisionBlock.Reset();
    cHead = cTail = 0;
    for (Collision& c : collisionBuffer) c.Reset();
    // Last, since the pool may hand the ball out again from here on and the ring must be empty by
    // then.
    if (BallManager* pool = BallManager::Instance()) pool->Put(*this);
}

// ---- the contact ring ------------------------------------------------------------------------

void Ball::OnTriggerEnter2D(engine::Collider2D& other) {
    if (other.gameObject().layer() == Layers::TurningBlock()) {
        deathClock = 0;
        return;
    }
    Block* block = other.GetComponent<Block>();
    if (!block || !config) return;
    // Four pending contacts fill the ring (a fifth would read as empty): the newest is dropped.
    if (Next(cTail) == cHead) return;
    Collision& c = collisionBuffer[static_cast<size_t>(cTail)];
    assert(!c.config && "Ball: a contact is written over a pending one");
    c.ball = this;
    c.block = block;
    c.config = config;
    engine::Vector2 point;
    double clock = 0;
    CalculateCollisionPoint(point, clock);
    CalculateCollision(cTail, point, clock);
    cTail = Next(cTail);
    CheckRing();
}

void Ball::OnTriggerExit2D(engine::Collider2D& other) {
    if (other.gameObject().layer() == Layers::TurningBlock()) return;
    // Apart from Retire(), leaving the collider is what frees a slot; a resolved contact stays in
    // the ring, marked handled, until then. A block whose contact was dropped on entry finds no
    // match and changes nothing.
    if (Block* block = other.GetComponent<Block>()) CollisionResolved(block, true);
}

void Ball::CalculateCollisionPoint(engine::Vector2& point, double& clock) const {
    point = Snapped(&GridAligned::SnapToEdge, BodyPosition());
    clock = config ? config->CurrentCollisionClock() : -1;
}

void Ball::CalculateCollision(int index, engine::Vector2 point, double clock) {
    Collision& c = collisionBuffer[static_cast<size_t>(index)];
    c._passed = false;
    c._handled = false;
    c.point = point;
    c.clock = clock;
    const Block* block = c.block.get();
    if (!block) return;
    engine::Vector2 center = block->Position();
    if (block->IsHorizontalCollision(point, moveDirection)) {
        // The side is judged from the block's centre and the heading from the other axis: for a
        // horizontal contact at (2.5, 4) on a block at (3, 4), a ball moving (1, -1) comes from
        // Left and heads Down.
        c.comingFrom = point.x < center.x ? Direction::Left : Direction::Right;
        c.headingFor = moveDirection.y < 0 ? Direction::Down : Direction::Up;
    } else {
        c.comingFrom = point.y < center.y ? Direction::Down : Direction::Up;
        c.headingFor = moveDirection.x < 0 ? Direction::Left : Direction::Right;
    }
}

void Ball::TraceCollision(const Collision& c, const Block& block) const {
    engine::TraceRecord line{{"kind", "collision"},
                             {"ball", gameObject().name()},
                             {"block", block.gameObject().name()},
                             {"point", {c.point.x, c.point.y}},
                             {"clock", c.clock},
                             {"comingFrom", DirectionName(c.comingFrom)},
                             {"headingFor", DirectionName(c.headingFor)}};
    if (const char* decision = block.CollisionDecision(c)) line["decision"] = decision;
    engine::Trace::Write(line);
}

void Ball::AdvanceTime() {
    if (cHead == cTail) return;
    int resolutions = 0;
    int a = cHead;
    do {
        Collision& c = collisionBuffer[static_cast<size_t>(a)];
        Block* block = c.block.get();
        // While one block holds the ball, contacts with others wait their turn.
        bool examine =
            !c._handled && (!currentCollisionBlock || currentCollisionBlock.get() == block);
        if (examine && !currentCollisionBlock) {
            if (!block || !block->WillCollide(c)) {
                // A refused contact is not asked again until some resolution or removal
                // recalculates the ring.
                c._handled = true;
                examine = false;
            } else {
                currentCollisionBlock = block;
                if (engine::Trace::enabled()) TraceCollision(c, *block);
                block->PrepareCollision(c);
            }
        }
        // `block` is not null here: it was either checked above or equals the current block. A
        // contact claimed in this step and already due is handled at once. HandleCollision()
        // returning true keeps the claim, and the block is called again next step.
        if (examine && metronome().Clock() >= c.clock) {
            if (!c._passed) c.Passed(metronome().Clock());
            if (!block->HandleCollision(c)) {
                CollisionResolved(a, false);
                if (++resolutions >= MAX_RESOLUTIONS_PER_STEP) return;
                // One slot before the head, so that Next() below restarts the walk at cHead: the
                // recalculation may have reopened contacts already passed over.
                a = (cHead + RING_SIZE - 1) % RING_SIZE;
            }
        }
        a = Next(a);
    } while (a != cTail);
}

void Ball::CollisionResolved(const Block* block, bool remove) {
    for (int i = cHead; i != cTail; i = Next(i)) {
        if (collisionBuffer[static_cast<size_t>(i)].block.get() == block) {
            CollisionResolved(i, remove);
            // Must stop here, as a removal moves both the head and the contacts being walked.
            return;
        }
    }
}

void Ball::CollisionResolved(int index, bool remove) {
    if (collisionBuffer[static_cast<size_t>(index)].block == currentCollisionBlock)
        currentCollisionBlock.Reset();
    if (remove) RemoveCollision(index);
    engine::Vector2 point;
    double clock = 0;
    CalculateCollisionPoint(point, clock);
    // The ball may have turned or moved, so the remaining contacts are judged anew from its
    // present position, direction and clock.
    for (int i = cHead; i != cTail; i = Next(i)) CalculateCollision(i, point, clock);
    // Has to follow the loop, which clears the handled flag of each pending contact; set earlier,
    // it would be lost and the same block could claim the ball again. After a removal the index no
    // longer denotes that contact.
    if (!remove) collisionBuffer[static_cast<size_t>(index)].SetHandled(true);
}

void Ball::RemoveCollision(int index) {
    assert((index - cHead + RING_SIZE) % RING_SIZE < CollisionCount() &&
           "Ball: a contact outside the ring is removed");
    collisionBuffer[static_cast<size_t>(index)].Reset();
    // The head's contact fills the hole and the empty slot leaves at the front. With head 1 and
    // tail 4, removing 3 moves contact 1 into slot 3 and leaves 2 and 3 pending. Contacts thus
    // lose their order of arrival, and a reference to a slot may now show another contact.
    if (index != cHead)
        std::swap(collisionBuffer[static_cast<size_t>(index)],
                  collisionBuffer[static_cast<size_t>(cHead)]);
    cHead = Next(cHead);
    CheckRing();
}

void Ball::CheckRing() const {
#ifndef NDEBUG
    // The slots from cHead up to cTail hold exactly the pending contacts (each has its rhythm):
    // a contact outside them is lost, an empty slot inside is read as a contact.
    for (int i = 0; i < RING_SIZE; ++i) {
        const bool pending = (i - cHead + RING_SIZE) % RING_SIZE < CollisionCount();
        assert(pending == (collisionBuffer[static_cast<size_t>(i)].config != nullptr) &&
               "Ball: the contact ring lost a contact or reads past its end");
    }
#endif
}
