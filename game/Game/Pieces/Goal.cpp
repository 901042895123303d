/*
 * Runs a goal on two clocks. A collision only books instants: PrepareCollision schedules the note
 * and sets when the goal lights up and when it goes dark, while ResolveCollision holds the ball
 * until it reaches the edge and removes it if the colours match. Each Update then settles the due
 * instants on the DSP clock, tells the GoalObserver, and leaves a copy for ShowState, which passes
 * the change to the animator once the drawn clock gets there. In every one of these clock fields
 * -1 means that nothing is waiting.
 */
#include "Game/Pieces/Goal.h"

#include <cfloat>
#include <cmath>

#include "Game/Audio/SoundPlayer.h"
#include "Game/Effects/AssetSwap.h"
#include "Game/Effects/HapticFeedback.h"
#include "Game/Pieces/GoalObserver.h"
#include "Game/Timing/DspClockSource.h"
#include "Util/AnimatorParameters.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/VisualClock.h"
#include "engine/render/ParticleSystem.h"

RONDO_REGISTER(Goal);

void Goal::Reflect(engine::TypeBuilder& t) {
    t.Field("missSound", &Goal::missSound)
        .Field("missParticles", &Goal::missParticles)
        .Field("missSwap", &Goal::missSwap)
        .Field("color", &Goal::color);
}

void Goal::Awake() {
    animator = GetComponent<engine::Animator>();
    _assetSwap = GetComponent<AssetSwap>();
    if (AssetSwap* swap = _assetSwap.get()) {
        swap->SetHorizontal(Horizontal());
        swap->SetColor(color);
    }
}

void Goal::Start() {
    if (GoalObserver* observer = GoalObserver::Current()) observer->AddGoal(*this);
}

void Goal::OnDestroy() {
    if (GoalObserver* observer = GoalObserver::Current()) observer->RemoveGoal(*this);
}

void Goal::SetColor(ColorType value) {
    if (value == ColorType::White) value = color;
    color = value;
    if (AssetSwap* swap = _assetSwap.get()) swap->SetColor(color);
}

// A goal at x = 2.5 is half a unit from whichever whole number Round gives, so it is horizontal;
// at x = 3 the difference is 0 and it is vertical. The tolerance is tiny, so the goal must already
// be snapped to the grid.
bool Goal::Horizontal() const {
    float x = transform().position().x;
    return std::fabs(x - GridAligned::Round(x)) > FLT_EPSILON;
}

double Goal::Now() const {
    // Once a ball has been caught, time is read from the metronome that also gave the length of
    // the bar.
    return _rhythm ? _rhythm->metronome.Clock() : DspClockSource::Now();
}

void Goal::Update() {
    UpdateState(Now());
    // The picture follows the drawn clock, which waits for the sound to be heard; the state and
    // the totem (whose stage sounds are heard) stay on the DSP clock.
    ShowState(engine::VisualClock::FromDsp(Now()));
}

// Settles at most one change per call. A hit that is due returns before the dark test, so the
// observer hears of the activation at least one frame before any deactivation.
void Goal::UpdateState(double now) {
    if (hitClock != -1) {
        if (now < hitClock) return;
        // Pending hits hold off the deactivation test: the next catch is already on its way.
        double activateClock = hitClock;
        hitClock = -1;
        _showLit = activateClock;
        TraceEvent("lit", activateClock);
        if (GoalObserver* observer = GoalObserver::Current())
            observer->ActivateGoal(*this, activateClock);
        return;
    }
    if (deactivateClock == -1 || deactivateClock > now) return;
    double darkClock = deactivateClock;
    // Cleared before the observer is told, so Lit() is already false inside DeactivateGoal.
    deactivateClock = -1;
    _showDark = darkClock;
    TraceEvent("dark", darkClock);
    if (GoalObserver* observer = GoalObserver::Current()) observer->DeactivateGoal(*this);
}

void Goal::ShowState(double drawn) {
    engine::Animator* a = animator.get();
    // At most one change of each kind waits; the earlier one is shown first.
    for (int i = 0; i < 2; ++i) {
        // On a tie the lit change goes first. With lit at 10.0, dark at 12.0 and a late frame
        // drawn at 12.1, the first pass shows lit and the second dark, so the animator ends up
        // dark. With nothing waiting, due is -1 and the loop ends.
        const bool lit = _showLit != -1 && (_showDark == -1 || _showLit <= _showDark);
        const double due = lit ? _showLit : _showDark;
        if (due == -1 || due > drawn) return;
        if (engine::Trace::enabled())
            engine::Trace::Write({{"kind", "goal"},
                                  {"goal", gameObject().name()},
                                  {"event", lit ? "shown lit" : "shown dark"},
                                  {"clock", due},
                                  {"frame", engine::Time::frameCount()},
                                  {"drawn", drawn}});
        if (lit) {
            _showLit = -1;
            HapticFeedback::GoalHit();
            if (a) {
                a->SetBool(AnimatorParameters::Active, true);
                a->SetTrigger(AnimatorParameters::Hit);
            }
        } else {
            _showDark = -1;
            if (a) a->SetBool(AnimatorParameters::Active, false);
        }
    }
}

// The collision is a copy, so advancing its clock here does not reach ResolveCollision, which adds
// the half unit itself.
void Goal::PrepareCollision(Ball::Collision collision) {
    Ball* ball = collision.ball.get();
    if (!ball || !collision.config) return;
    // Contact comes half a unit before the edge: everything happens when the ball gets there.
    collision.AdvanceClock(2);
    const double h = collision.clock;
    const bool lit = Lit();
    if (ball->Color() == color) {
        if (!lit) {
            if (engine::ParticleSystem* miss = missParticles.get()) {
                miss->Stop();
                miss->Clear();
            }
        }
        if (SoundPlayer* player = sound.get()) player->Play(h);
        _rhythm = collision.config;
        hitClock = h;
        // This makes Lit() true at once, ahead of the hit itself, so a ball of another colour
        // prepared from now on shows no miss. Each catch overwrites the instant: with a bar of 2
        // s, a catch at 10 sets 12, and another at 11 moves it to 13.
        deactivateClock = h + _rhythm->metronome.BarDuration();
        TraceEvent("hit", h);
        if (GoalObserver* observer = GoalObserver::Current()) observer->PlaySoundEffect(h);
        return;
    }
    if (lit) return;
    if (AssetSwap* swap = missSwap.get()) swap->SetColor(ball->Color());
    if (SoundPlayer* player = missSound.get()) player->Play(h);
    if (engine::ParticleSystem* miss = missParticles.get()) miss->Play();
    TraceEvent("miss", h);
}

bool Goal::ResolveCollision(Ball::Collision collision) {
    Ball* ball = collision.ball.get();
    if (!ball || !collision.config) return true;
    // The same instant PrepareCollision booked for the note: contact at 10.0 with a unit of 0.5
    // gives 10.25.
    const double arrival = collision.clock + 0.5 * collision.config->UnitDuration();
    if (collision.config->metronome.Clock() < arrival) return false;
    if (ball->Color() != color) return true;
    ball->Remove();
    return false;
}

void Goal::TraceEvent(const char* event, double clock) const {
    if (!engine::Trace::enabled()) return;
    engine::Trace::Write({{"kind", "goal"},
                          {"goal", gameObject().name()},
                          {"event", event},
                          {"color", static_cast<int>(color)},
                          {"clock", clock}});
}
