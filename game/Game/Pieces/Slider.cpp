/*
 * Runs a slide from input to rest, with _sliding and _moving as its state. A tap, a swipe or a
 * named call enters SetIsSliding(true); StartMoving fixes start and target in slideStats and sets
 * the velocity; FixedUpdate watches progress, and Arrive places the slider on the target and ends
 * the slide. Contacts do not halt the slider directly: they write a nearer target into slideStats,
 * so an interrupted slide also ends through Arrive. Start has to collect the end markers before it
 * detaches the slider from its rail.
 */
#include "Game/Pieces/Slider.h"

#include <cmath>

#include "Game/Audio/SoundPlayer.h"
#include "Game/Balls/BallManager.h"
#include "Game/Effects/AssetSwap.h"
#include "Game/Pieces/Spot.h"
#include "Game/Timing/FollowAligned.h"
#include "Game/Timing/GridAligned.h"
#include "Util/AnimatorParameters.h"
#include "Util/Layers.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

RONDO_REGISTER(Slider);

using engine::Vector2;

namespace {
// Positions closer than this on an axis are the same place (ends, rails, obstacles).
constexpr float POSITION_TOLERANCE = 0.1f;
// A slide this close to its target has arrived.
constexpr float ARRIVAL_TOLERANCE = 1e-3f;

int Sign(float v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Floor keeps cells even across zero: -0.5 falls in cell -1, where a plain cast would give 0.
engine::TraceValue Cell(Vector2 p) {
    return {static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))};
}
}  // namespace

// ---- SlideStats ---------------------------------------------------------------------------

int Slider::SlideStats::Direction() const {
    if (std::fabs(target - start) <= POSITION_TOLERANCE) return 0;
    return start < target ? 1 : -1;
}

// Drops the coordinate across the rail, so the velocity built from the result cannot leave it:
// from (2, 5) to (6, 5) on a horizontal rail gives (1, 0).
Vector2 Slider::SlideStats::Setup(Vector2 from, Vector2 to, bool horizontalAxis) {
    float d = Setup(horizontalAxis ? from.x : from.y, horizontalAxis ? to.x : to.y);
    return horizontalAxis ? Vector2{d, 0} : Vector2{0, d};
}

float Slider::SlideStats::Setup(float from, float to) {
    start = from;
    target = to;
    return static_cast<float>(Direction());
}

float Slider::SlideStats::GetProgress(float position) const {
    // Counts a slide of no length as finished, which also keeps the division below away from zero.
    // Otherwise start 2, target 6 and position 3 give 0.25, and the same formula holds for slides
    // towards smaller values.
    if (Direction() == 0) return 1;
    float t = (position - start) / (target - start);
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}

// ---- Slider -------------------------------------------------------------------------------

void Slider::Reflect(engine::TypeBuilder& t) {
    // The authored nextTargetIndex matters only for a slider that starts away from both ends; at
    // an end, Start replaces it through CheckLimits.
    t.Field("slideSound", &Slider::slideSound)
        .Field("horizontal", &Slider::horizontal)
        .Field("nextTargetIndex", &Slider::nextTargetIndex);
    // Animations find these operations by string, so a renamed one no longer answers to the
    // authored data.
    t.Operation("StartMoving", &Slider::StartMoving);
    t.Operation("StartSliding", &Slider::StartSliding);
}

void Slider::Awake() {
    _body = GetComponent<engine::Rigidbody2D>();
    _animator = GetComponent<engine::Animator>();
    _followAligned = GetComponent<FollowAligned>();
    _overlaps.reserve(4);
    SetHorizontal(horizontal);
}

void Slider::SetHorizontal(bool value) {
    horizontal = value;
    if (AssetSwap* swap = GetComponent<AssetSwap>()) swap->SetHorizontal(horizontal);
}

// The order matters: Limits reads the markers from the parent, which is gone after SetParent. The
// closing SetIsSliding(false) sets the resting layer and blocks the spot the slider starts on.
void Slider::Start() {
    InitializeLimits();
    transform().SetParent(nullptr, true);
    CheckLimits();
    SetIsSliding(false);
}

// Returns the cached pair while both markers are alive. Otherwise it searches the parent again, so
// once the slider is detached a lost marker leaves the list empty. The search itself keeps
// hierarchy order; InitializeLimits does the sorting.
const std::vector<engine::Ref<FollowAligned>>& Slider::Limits() const {
    bool known = _limits.size() == 2 && _limits[0] && _limits[1];
    if (known) return _limits;
    _limits.clear();
    const engine::Transform* rail = transform().parent();
    if (!rail) return _limits;
    std::vector<FollowAligned*> markers;
    rail->gameObject().GetComponentsInChildren(markers, true);
    for (FollowAligned* marker : markers)
        if (!marker->GetComponent<Slider>()) _limits.emplace_back(marker);
    return _limits;
}

// Without two usable markers the slider's own position stands in for the end, so a slide then has
// no length and arrives at once.
Vector2 Slider::EndPosition(int index) const {
    const auto& limits = Limits();
    if (limits.size() != 2 || !limits[static_cast<size_t>(index)]) return BodyPosition();
    return limits[static_cast<size_t>(index)]->transform().position();
}

void Slider::InitializeLimits() {
    Limits();
    if (_limits.size() != 2) return;
    if (Axis(EndPosition(0)) > Axis(EndPosition(1))) std::swap(_limits[0], _limits[1]);
}

Vector2 Slider::BodyPosition() const {
    if (engine::Rigidbody2D* body = _body.get()) return body->position();
    return transform().position();
}

// Compares both axes, and changes nextTargetIndex only when the slider is at an end; elsewhere the
// old value stays.
bool Slider::CheckLimits() {
    Vector2 p = BodyPosition();
    auto near = [&](Vector2 end) {
        return std::fabs(p.x - end.x) <= POSITION_TOLERANCE &&
               std::fabs(p.y - end.y) <= POSITION_TOLERANCE;
    };
    if (Limits().size() != 2) return false;
    if (near(EndPosition(0))) {
        nextTargetIndex = 1;
        return true;
    }
    if (near(EndPosition(1))) {
        nextTargetIndex = 0;
        return true;
    }
    return false;
}

// Read from nextTargetIndex and not from slideStats, so it keeps the direction of the original
// slide even while an interrupted slider travels back to a cell middle.
int Slider::SlideDirection() const {
    if (!_sliding) return 0;
    return nextTargetIndex == 1 ? 1 : -1;
}

// Looks the component up afresh instead of using the field set in Awake, so it also answers before
// Awake has run.
GridAligned* Slider::Aligned() const {
    const FollowAligned* follow = GetComponent<FollowAligned>();
    return follow ? engine::RefCast<GridAligned>(follow->follow).get() : nullptr;
}

void Slider::SetIsSliding(bool value) {
    _sliding = value;
    gameObject().SetLayer(value ? Layers::MovingBlock() : Layers::Slider());
    if (FollowAligned* follow = _followAligned.get()) follow->SetEnabled(!value);
    engine::Animator* animator = _animator.get();
    if (animator && animator->controller()) animator->SetBool(AnimatorParameters::Slide, value);
    if (!value) {
        _staticBlocking = nullptr;
        // Both layers are searched because a spot that something else already blocks sits on
        // BlockedSpot. The spot found is kept in _staticBlocking, so that the next slide takes
        // back exactly the block added here.
        engine::Physics2D::OverlapPointAll(BodyPosition(), _overlaps,
                                           Layers::Mask({Layers::Spot(), Layers::BlockedSpot()}));
        for (engine::Collider2D* c : _overlaps) {
            if (Spot* spot = c->GetComponent<Spot>()) {
                _staticBlocking = spot;
                spot->Block(this, true);
                break;
            }
        }
        _overlaps.clear();
        return;
    }
    if (Spot* spot = _staticBlocking.get()) spot->Block(this, false);
    _staticBlocking = nullptr;
    // Without an animation to set it out, the slide starts at once.
    if (!animator || !animator->controller()) StartMoving();
}

void Slider::StartMoving() {
    // Ignores a call outside a slide, and a repeated one during it, which would otherwise restart
    // the slide from the middle.
    if (!_sliding || _moving) return;
    Vector2 position = BodyPosition();
    Vector2 target = EndPosition(nextTargetIndex);
    Vector2 toward = target - position;
    float length = toward.Magnitude();
    if (length > 1e-6f) {
        // Probes one unit ahead. A block or resting slider there makes the target the present
        // position, so the velocity is zero and the next FixedUpdate calls Arrive. Anything
        // further away is left to OnTriggerEnter2D.
        Vector2 probe = position + toward * (1.0f / length);
        if (engine::Physics2D::OverlapPoint(probe,
                                            Layers::Mask({Layers::Block(), Layers::Slider()})))
            target = position;
    }
    SetVelocity(slideStats.Setup(position, target, horizontal) * SPEED);
    _moving = true;
    if (SoundPlayer* player = slideSound.get()) player->Play();
    if (engine::Trace::enabled()) {
        engine::TraceRecord r{{"kind", "slider"},   {"slider", gameObject().name()},
                              {"event", "slide"},   {"cell", Cell(position)},
                              {"to", Cell(target)}, {"time", engine::Time::fixedTime()}};
        engine::Trace::Write(r);
    }
}

void Slider::SetVelocity(Vector2 velocity) {
    if (engine::Rigidbody2D* body = _body.get()) body->SetVelocity(velocity);
}

void Slider::FixedUpdate() {
    if (!_sliding || !_moving) return;
    Vector2 position = BodyPosition();
    float at = Axis(position);
    if (slideStats.GetProgress(at) >= 1 || std::fabs(slideStats.target - at) <= ARRIVAL_TOLERANCE) {
        Arrive();
        return;
    }
    // The last step of a slide lands on the target instead of passing it, so that the slider
    // never reaches into the cell beyond (where it would touch what stands there).
    float remaining = std::fabs(slideStats.target - at);
    // With a fixed step of 0.02 s a full step covers about 0.17 units. If 0.05 remain, the speed
    // drops to 0.05 / 0.02 = 2.5 for that step.
    float step = SPEED * static_cast<float>(engine::Time::fixedDeltaTime());
    if (remaining < step) {
        float speed = remaining / static_cast<float>(engine::Time::fixedDeltaTime());
        float d = static_cast<float>(slideStats.Direction());
        SetVelocity(horizontal ? Vector2{d * speed, 0} : Vector2{0, d * speed});
    }
}

void Slider::Arrive() {
    SetVelocity({0, 0});
    Vector2 p = BodyPosition();
    if (horizontal)
        p.x = slideStats.target;
    else
        p.y = slideStats.target;
    // The body has to be on the target before SetIsSliding(false), which looks for the spot to
    // block at the body's position. The transform is set as well, keeping its z.
    if (engine::Rigidbody2D* body = _body.get()) body->SetPosition(p);
    engine::Vector3 world = transform().position();
    transform().SetPosition({p.x, p.y, world.z});
    SetIsSliding(false);
    _moving = false;
    if (BallManager* balls = BallManager::Instance()) balls->ClearCell(p);
    // Away from both ends the index flips, so after an early stop on the way to end 1 the next tap
    // leads back to end 0.
    if (!CheckLimits()) nextTargetIndex = 1 - nextTargetIndex;
    TraceEvent("arrive", p);
}

Vector2 Slider::CellMiddle() const {
    Vector2 position = BodyPosition();
    engine::Vector3 middle = GridAligned::SnapToMiddle({position.x, position.y, 0});
    return {middle.x, middle.y};
}

void Slider::Interrupt(const engine::Object* by) {
    InterruptAt(CellMiddle(), by);
}

// Starts a new short slide from here to the target, which may lie behind the slider. FixedUpdate
// then finishes it like any other; within 0.1 of the target the velocity is zero and Arrive closes
// the gap.
void Slider::InterruptAt(Vector2 target, const engine::Object* by) {
    SetVelocity(slideStats.Setup(BodyPosition(), target, horizontal) * SPEED);
    TraceEvent("stop", target, by);
}

void Slider::TraceEvent(const char* event, Vector2 at, const engine::Object* by) const {
    if (!engine::Trace::enabled()) return;
    engine::TraceRecord r{
        {"kind", "slider"}, {"slider", gameObject().name()}, {"event", event}, {"cell", Cell(at)}};
    if (by) r["by"] = by->name();
    r["time"] = engine::Time::fixedTime();
    engine::Trace::Write(r);
}

// Relies on the ends being sorted, as end 0 is the lower bound and end 1 the upper.
bool Slider::IsOnRail(Vector2 position) const {
    if (std::fabs(Cross(BodyPosition()) - Cross(position)) > POSITION_TOLERANCE) return false;
    float a = Axis(position);
    return a >= Axis(EndPosition(0)) - POSITION_TOLERANCE &&
           a <= Axis(EndPosition(1)) + POSITION_TOLERANCE;
}

float Slider::DistanceTo(Vector2 position) const {
    return Axis(position) - Axis(BodyPosition());
}

// At rest the base class decides; during a slide the ball is removed and the result is false.
bool Slider::ResolveCollision(Ball::Collision collision) {
    if (!_sliding) return Block::ResolveCollision(collision);
    if (Ball* ball = collision.ball.get()) ball->Remove();
    return false;
}

void Slider::OnTriggerEnter2D(engine::Collider2D& other) {
    // Two sliders that meet can each get this callback. The first settles the meeting for both and
    // sets the other's flag, which makes the other skip its turn once.
    if (_sliderCollisionResolved) {
        _sliderCollisionResolved = false;
        return;
    }
    if (!_sliding) return;
    if (Block* block = other.GetComponent<Block>()) {
        auto* slider = dynamic_cast<Slider*>(block);
        if (!slider || !slider->IsSliding()) {
            Interrupt(&other.gameObject());
            return;
        }
        slider->_sliderCollisionResolved = true;
        ResolveCollision(*slider);
        return;
    }
    if (Spot* spot = other.GetComponent<Spot>(); spot && spot->IsOccupied())
        ResolveCollision(*spot);
}

void Slider::ResolveCollision(Slider& other) {
    if (!other.IsSliding()) {
        Interrupt(&other.gameObject());
        return;
    }
    if (other.horizontal == horizontal) {
        Vector2 mine = CellMiddle(), theirs = other.CellMiddle();
        // Met inside one cell: the one further from its middle goes back a cell, the way it
        // came, so that the two never come to rest on top of each other.
        if ((mine - theirs).SqrMagnitude() < POSITION_TOLERANCE * POSITION_TOLERANCE) {
            // Example with a cell middle of 3.5: a slider going right at 3.2 is 0.3 off, one going
            // left at 3.6 only 0.1, so the first is sent to 2.5 and the second to 3.5. On a tie
            // this slider goes back.
            bool mineBack = std::fabs(Axis(BodyPosition()) - Axis(mine)) >=
                            std::fabs(other.Axis(other.BodyPosition()) - other.Axis(theirs));
            Slider& back = mineBack ? *this : other;
            Vector2 step = horizontal ? Vector2{1, 0} : Vector2{0, 1};
            Vector2& target = mineBack ? mine : theirs;
            target = target - step * static_cast<float>(back.SlideDirection());
        }
        InterruptAt(mine, &other.gameObject());
        other.InterruptAt(theirs, &gameObject());
        return;
    }
    // On crossing rails, a and c are the distances each slider still has to the other's line,
    // negative once it is past. The one with more left stops: with a = 0.8 and c = 0.3 this slider
    // yields and the other goes on. If neither has the crossing ahead, both continue.
    float a = static_cast<float>(SlideDirection()) * DistanceTo(other.BodyPosition());
    float c = static_cast<float>(other.SlideDirection()) * other.DistanceTo(BodyPosition());
    if (!(a > 0) && !(c > 0)) return;
    if (a > c)
        Interrupt(&other.gameObject());
    else
        other.Interrupt(&gameObject());
}

void Slider::ResolveCollision(Spot& spot) {
    Vector2 at = spot.Position();
    if (!IsOnRail(at)) return;
    // A spot behind the slider, or exactly level with it, does not stop it, so it can leave an
    // occupied spot it has already passed.
    if (Sign(DistanceTo(at)) == SlideDirection()) Interrupt(&spot.gameObject());
}

// ---- pointer ------------------------------------------------------------------------------

void Slider::OnPointerClick(engine::PointerEventData& /*e*/) {
    if (!_sliding) SetIsSliding(true);
}

void Slider::OnBeginDrag(engine::PointerEventData& /*e*/) {}

void Slider::OnDrag(engine::PointerEventData& /*e*/) {}

void Slider::OnEndDrag(engine::PointerEventData& e) {
    if (_sliding) return;
    // Screen pixels run downwards; the slide axis runs up like the world's.
    Vector2 delta{e.position.x - e.pressPosition.x, e.pressPosition.y - e.position.y};
    // A swipe counts only if it runs mainly along the rail; an exact diagonal counts as vertical.
    // From (100, 200) to (150, 190) delta is (50, 10), which sends a horizontal slider to end 1
    // and leaves a vertical one at rest.
    bool along = horizontal ? std::fabs(delta.x) > std::fabs(delta.y)
                            : std::fabs(delta.x) <= std::fabs(delta.y);
    if (!along || delta.SqrMagnitude() < DRAG_THRESHOLD * DRAG_THRESHOLD) return;
    nextTargetIndex = Axis(delta) >= 0 ? 1 : 0;
    SetIsSliding(true);
}
