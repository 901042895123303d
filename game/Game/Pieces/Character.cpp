/*
 * Lets a finger carry a character from spot to spot, and recolours balls that hit it. A press
 * lifts it, moves drag it while UpdateSpot keeps the nearest reachable spot highlighted, and the
 * release goes through Drop and SetSpot, which swaps places with an occupant. The shared
 * draggedCharacter allows one lifted character at a time, and dragPointerId ties the drag to the
 * finger that began it. For a ball, PrepareCollision shows the hit and ResolveCollision changes
 * the colour, both by the test in Recolors.
 */
#include "Game/Pieces/Character.h"

#include <cmath>

#include "Extensions/RandomExtensions.h"
#include "Game/Audio/MusicEvents.h"
#include "Game/Audio/SoundPlayer.h"
#include "Game/Balls/BallManager.h"
#include "Game/Effects/AssetSwap.h"
#include "Game/Pieces/Spot.h"
#include "Game/Timing/Directions.h"
#include "Game/Timing/GridAligned.h"
#include "Util/AnimatorParameters.h"
#include "Util/Layers.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/input/ScreenMapping.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

RONDO_REGISTER(Character);

using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;
// Just the space reserved in Awake; the list can grow beyond it.
constexpr size_t DROP_SPOTS_CAPACITY = 9;

// Rounds down rather than towards zero, so x = -0.5 belongs to cell -1 and not to cell 0.
engine::TraceValue Cell(Vector3 p) {
    return {static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))};
}
}  // namespace

// ---- particles ----------------------------------------------------------------------------

void Character::ParticleParameters::Reflect(engine::StructBuilder<ParticleParameters>& b) {
    b.Field("baseParticles", &ParticleParameters::baseParticles)
        .Field("debrisParticles", &ParticleParameters::debrisParticles)
        .Field("numParticles", &ParticleParameters::numParticles)
        .Field("angleRange", &ParticleParameters::angleRange)
        .Field("velocityRange", &ParticleParameters::velocityRange);
}

// Emits one base particle and numParticles pieces of debris from the same point. That point is the
// base system's local offset turned to the direction, so the offset is authored for the unturned
// case. Without a base system the point is the position itself; without a debris system the base
// particle is all there is.
void Character::ParticleParameters::Emit(Vector3 position, Direction direction) {
    engine::ParticleSystem* base = baseParticles.get();
    Vector3 offset = base ? base->transform().localPosition() : Vector3{};
    Vector3 turned = Directions::AsRotation(direction) * Vector3{offset.x, offset.y, 0};
    Vector3 point{position.x + turned.x, position.y + turned.y, position.z};
    recolorParams.SetPosition(point);
    velocity = {};
    recolorParams.SetVelocity(velocity);
    if (base) base->Emit(recolorParams, 1);
    engine::ParticleSystem* debris = debrisParticles.get();
    if (!debris) return;
    float bearing = Directions::AsAngle(direction);
    for (int i = 0; i < numParticles; ++i) {
        // Bearings count clockwise from up: an angle of 0 sends the piece to (0, speed), an angle
        // of 90 to (speed, 0). angleRange is in degrees and spreads around the direction's
        // bearing.
        float angle = (bearing + RandomExtensions::Random(angleRange)) * DEGREES_TO_RADIANS;
        float speed = RandomExtensions::Random(velocityRange);
        // (0, speed) turned clockwise by the angle, as the player sees it.
        velocity = {speed * std::sin(angle), speed * std::cos(angle), 0};
        recolorParams.SetVelocity(velocity);
        debris->Emit(recolorParams, 1);
    }
}

// ---- character ----------------------------------------------------------------------------

void Character::Reflect(engine::TypeBuilder& t) {
    t.Field("pickupSound", &Character::pickupSound)
        .Field("dropSound", &Character::dropSound)
        .Field("particleParameters", &Character::particleParameters)
        .Field("spot", &Character::spotTemplate)
        .Field("spriteRenderer", &Character::spriteRenderer)
        .Field("color", &Character::color);
}

void Character::Awake() {
    _body = GetComponent<engine::Rigidbody2D>();
    _animator = GetComponent<engine::Animator>();
    if (!spriteRenderer) spriteRenderer = GetComponentInChildren<engine::SpriteRenderer>(true);
    dropSpots.reserve(DROP_SPOTS_CAPACITY);
    // Runs the configured colour through the AssetSwap, so the pictures match the field from the
    // start.
    SetColor(color);
}

void Character::Start() {
    if (spotTemplate && spotTemplate->HasRoot()) {
        // The spot keeps its template's depth, behind the character, so presses find the character.
        Vector3 at = transform().position();
        at.z = spotTemplate->root().transform().position().z;
        engine::GameObject& home =
            engine::Instantiate(spotTemplate->root(), at, engine::Quaternion::identity());
        if (home.scene() != gameObject().scene())
            engine::SceneManager::MoveGameObjectToScene(home, gameObject().scene());
        home.SetName(gameObject().name() + " Spot");
        // The occupant is set directly here because SetSpot would also move the character and
        // clear the balls from its cell. If the copy has no Spot, the character has no home and
        // Drop falls back to _liftPosition.
        if (Spot* spot = home.GetComponent<Spot>()) {
            _spot = spot;
            spot->SetOccupant(this);
        }
    }
    if (MusicEvents* music = MusicEvents::Instance()) {
        // The callback holds its own reference to the animator instead of this character, and
        // checks it at each call.
        engine::Ref<engine::Animator> animator = _animator;
        _loopTime = music->updateLoopTime.Subscribe([animator](float t) {
            if (engine::Animator* a = animator.get(); a && a->controller())
                a->SetFloat(AnimatorParameters::LoopTime, t);
        });
    }
}

void Character::OnDisable() {
    // A character that goes away in the air lets the other fingers lift again.
    if (IsDragged()) draggedCharacter = nullptr;
}

void Character::SetColor(ColorType value) {
    color = value;
    if (AssetSwap* swap = GetComponent<AssetSwap>()) swap->SetColor(color);
}

// Switches everything that differs between lifted and resting: layer, body type, grid alignment,
// sorting layer, animation and sound. Each part is optional except the layer. It does not move the
// character; DragTo and Drop do that.
void Character::SetIsDragged(bool value) {
    draggedCharacter = value ? this : nullptr;
    gameObject().SetLayer(value ? Layers::Dragged() : Layers::Block());
    if (engine::Rigidbody2D* body = _body.get())
        body->SetBodyType(value ? engine::RigidbodyType2D::Kinematic
                                : engine::RigidbodyType2D::Static);
    if (GridAligned* grid = GetComponent<GridAligned>()) grid->SetEnabled(!value);
    if (engine::SpriteRenderer* r = spriteRenderer.get())
        r->SetSortingLayerName(value ? "Lifted" : "Character");
    if (engine::Animator* a = _animator.get(); a && a->controller())
        a->SetBool(AnimatorParameters::Dragged, value);
    SoundPlayer* player = (value ? pickupSound : dropSound).get();
    if (player) player->Play();
}

// Makes target the home and moves there. If A on spot 1 takes spot 2 from B, spot 1 is emptied
// first, so the nested call that sends B to spot 1 finds nobody there and goes no deeper. Calling
// it with the present home changes no occupant and just brings the character back.
void Character::SetSpot(Spot* target) {
    if (!target) return;
    Spot* current = _spot.get();
    if (target != current) {
        if (current) current->SetOccupant(nullptr);
        Character* other = target->Occupant();
        if (other && other != this && current) other->SetSpot(current);
        // Must follow the nested call, in which the other character empties this spot as it
        // leaves.
        target->SetOccupant(this);
        _spot = target;
    }
    Vector2 p = target->Position();
    transform().SetPosition({p.x, p.y, transform().position().z});
    if (BallManager* balls = BallManager::Instance()) balls->ClearCell(p);
}

Vector3 Character::FingerPoint(const engine::PointerEventData& e) const {
    const engine::IScreenMapping& camera =
        e.pressEventCamera ? *e.pressEventCamera : engine::ScreenMapping::Main();
    Vector3 p = camera.ScreenToWorldPoint(e.position);
    // Taking the character's own depth keeps the drag in its plane.
    p.z = transform().position().z;
    return p;
}

void Character::OnPointerDown(engine::PointerEventData& e) {
    if (draggedCharacter) return;
    SetIsDragged(true);
    dragPointerId = e.pointerId;
    Vector3 point = FingerPoint(e);
    // Both values must be read before DragTo moves the character. At (3, 2) with the finger at
    // (3.25, 1.5) the offset is (-0.25, 0.5).
    _liftPosition = transform().position();
    dragOffset = _liftPosition - point;
    TraceEvent("lift", GetSpot());
    // Highlights a spot at once, even if the finger never moves.
    DragTo(point);
}

void Character::OnDrag(engine::PointerEventData& e) {
    if (!IsDragged() || e.pointerId != dragPointerId) return;
    DragTo(FingerPoint(e));
}

void Character::OnPointerUp(engine::PointerEventData& e) {
    if (!IsDragged() || e.pointerId != dragPointerId) return;
    // Drop comes first so that the character is already at its final position when grid alignment
    // comes back on and the body turns static.
    Drop();
    SetIsDragged(false);
}

void Character::DragTo(Vector3 point) {
    transform().SetPosition(point + DragOffset());
    UpdateSpot();
}

// Highlights the nearest spot in dropSpots, or the character's own when none is in reach. Squared
// distances are enough for comparing, and on a tie the spot listed first wins.
void Character::UpdateSpot() {
    Spot* closest = nullptr;
    float best = 0;
    Vector3 from = transform().position();
    for (const engine::Ref<Spot>& s : dropSpots) {
        Spot* spot = s.get();
        if (!spot) continue;
        Vector2 d = spot->Position() - Vector2{from.x, from.y};
        float distance = d.SqrMagnitude();
        if (closest && distance >= best) continue;
        closest = spot;
        best = distance;
    }
    if (closest == highlightedSpot.get()) return;
    if (Spot* old = highlightedSpot.get()) old->Highlight(*this, false);
    if (!closest) closest = GetSpot();
    highlightedSpot = closest;
    if (closest) closest->Highlight(*this, true);
}

// Repeated entries are not filtered out here; ExitSpot removes all entries of the spot, along with
// references that have gone empty.
void Character::EnterSpot(Spot& spot) {
    dropSpots.emplace_back(&spot);
    UpdateSpot();
}

void Character::ExitSpot(Spot& spot) {
    std::erase_if(dropSpots, [&](const engine::Ref<Spot>& s) { return s.get() == &spot || !s; });
    UpdateSpot();
}

// Ends in one of three ways: on the highlighted spot, back on its own spot, or at the lift
// position when it has neither.
void Character::Drop() {
    Spot* target = highlightedSpot.get();
    // A spot blocked in this very step has not left the contacts yet: it takes nobody.
    if (target && target->IsBlocked()) {
        target->Highlight(*this, false);
        target = nullptr;
    }
    Character* swapped = nullptr;
    if (!target && !GetSpot()) {
        transform().SetPosition(_liftPosition);
    } else if (!target) {
        SetSpot(GetSpot());
    } else {
        target->Highlight(*this, false);
        // Read before SetSpot, after which the occupant is this character.
        swapped = target->Occupant() != this ? target->Occupant() : nullptr;
        SetSpot(target);
    }
    highlightedSpot = nullptr;
    // The next lift starts with no spots left over from this one.
    dropSpots.clear();
    TraceEvent("drop", GetSpot(), swapped);
}

// The cell comes from the present position: a lift is traced before DragTo and so gives the
// starting cell, a drop after SetSpot and so gives the landing cell. The swapped key is present
// just when places were exchanged.
void Character::TraceEvent(const char* event, const Spot* spot, const Character* swapped) const {
    if (!engine::Trace::enabled()) return;
    engine::TraceRecord r{{"kind", "character"},
                          {"character", gameObject().name()},
                          {"event", event},
                          {"spot", spot ? spot->gameObject().name() : ""},
                          {"cell", Cell(transform().position())}};
    if (swapped) r["swapped"] = swapped->gameObject().name();
    engine::Trace::Write(r);
}

// ---- balls --------------------------------------------------------------------------------

bool Character::Recolors(const Ball::Collision& collision) const {
    const Ball* ball = collision.ball.get();
    return color != ColorType::White && ball && ball->Color() != color;
}

const char* Character::CollisionDecision(const Ball::Collision& collision) const {
    return Recolors(collision) ? "recolor" : nullptr;
}

void Character::PrepareCollision(Ball::Collision collision) {
    Block::PrepareCollision(collision);
    if (engine::Animator* a = _animator.get(); a && a->controller())
        a->SetTrigger(AnimatorParameters::Hit);
    // The ball still has its old colour here, so Recolors gives the answer that ResolveCollision
    // will act on.
    if (Recolors(collision)) particleParameters.Emit(transform().position(), collision.comingFrom);
}

bool Character::ResolveCollision(Ball::Collision collision) {
    // Decided before the base class handles the ball, whose colour is then set afterwards. The
    // ball is fetched again because it may be gone by then, and the base result is returned
    // whether or not the colour changed.
    bool recolor = Recolors(collision);
    bool done = Block::ResolveCollision(collision);
    if (recolor) {
        if (Ball* ball = collision.ball.get()) ball->SetColor(color);
    }
    return done;
}
