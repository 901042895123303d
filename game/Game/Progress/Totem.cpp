/*
 * Turns the hits and lapses of a level's goals into a stage from 0 to 3 and shows that stage as
 * the totem's height, sounds and animator state. SceneChanged puts the totem at its base and sets
 * _dirty, and the next Update runs Initialize, which counts and orders the goals gathered by
 * AddGoal and pairs them with slices. From then on ActivateGoal and DeactivateGoal ask
 * SetActiveState for a target. That method climbs one stage per call but falls straight to a lower
 * one, and UpdateMovement carries out the move over the following frames. While _dirty is set the
 * stage still belongs to the previous scene, so CheckSolved ignores it.
 */
#include "Game/Progress/Totem.h"

#include <algorithm>
#include <cmath>

#include "Game/Audio/Sound.h"
#include "Game/Audio/SoundPlayer.h"
#include "Game/Effects/PositionedParticles.h"
#include "Game/Pieces/Goal.h"
#include "Game/Progress/TotemSlice.h"
#include "Game/Timing/DspClockSource.h"
#include "Game/View/SceneCamera.h"
#include "SceneManagement/SceneEvents.h"
#include "Util/AnimatorParameters.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

RONDO_REGISTER(Totem);

// Lists the authored settings; run state such as the stage, the goals and the slices is left out.
void Totem::Reflect(engine::TypeBuilder& t) {
    t.Field("originOffset", &Totem::originOffset)
        .Field("shownInLevels", &Totem::shownInLevels)
        .Field("pulseEffect", &Totem::pulseEffect)
        .Field("pulseEffectRoot", &Totem::pulseEffectRoot)
        .Field("sliceContainers", &Totem::sliceContainers)
        .Field("pulseScale", &Totem::pulseScale)
        .Field("deactivateScale", &Totem::deactivateScale)
        .Field("activePositionCorrection", &Totem::activePositionCorrection)
        .Field("activePositionOffsets", &Totem::activePositionOffsets)
        .Field("activeMovement", &Totem::activeMovement)
        .Field("activateSpeed", &Totem::activateSpeed)
        .Field("ascendSound", &Totem::ascendSound)
        .Field("descendSound", &Totem::descendSound)
        .Field("moveAudioSource", &Totem::moveAudioSource)
        .Field("progressionAudioSource", &Totem::progressionAudioSource)
        .Field("progressionSounds", &Totem::progressionSounds);
    t.Operation("ProgressActiveState", &Totem::ProgressActiveState);
}

void Totem::Awake() {
    _instance = this;
    Observe();
    animator = GetComponent<engine::Animator>();
    sortedGoals.reserve(MAX_SLICES);
    activeGoals.reserve(MAX_SLICES);
    slices.reserve(MAX_SLICES);
}

// The first attempt to subscribe; Start tries again in case SceneEvents had no instance yet.
void Totem::OnEnable() {
    SubscribeSceneChanged();
}

void Totem::Start() {
    RegisterPulseEffect();
    SubscribeSceneChanged();
    // The scene already present is handled like one just arrived, so the set-up does not depend on
    // an event raised before the subscription.
    SceneChanged();
}

void Totem::OnDestroy() {
    // The subscribed lambda captures this, so it must not outlive the totem.
    _sceneChanged.Unsubscribe();
    if (PositionedParticles* particles = _pulseRegistry.get())
        if (engine::Transform* root = pulseEffectRoot.get()) particles->Unregister(*root);
    // Cleared only if it still points here: a totem created later has put itself in _instance and
    // must stay reachable.
    if (_instance.get() == this) _instance.Reset();
    StopObserving();
}

void Totem::SubscribeSceneChanged() {
    // Kept while the next-level control has the totem disabled: the scene change is what
    // enables it again. Given up when the totem is destroyed.
    if (_sceneChanged.active()) return;
    if (SceneEvents* events = SceneEvents::Instance())
        _sceneChanged = events->sceneChanged.Subscribe([this] { SceneChanged(); });
}

void Totem::RegisterPulseEffect() {
    // The particles service may belong to the level and change with it: the pulse moves to the
    // present one and the copy made for the old one goes.
    PositionedParticles* particles = PositionedParticles::Instance();
    engine::Transform* root = pulseEffectRoot.get();
    engine::ParticleSystem* effect = pulseEffect.get();
    // Repeated calls stop here while the service is unchanged, which lets Start, Initialize and
    // PlaySoundEffect all call this freely.
    if (!particles || !root || !effect || particles == _pulseRegistry.get()) return;
    if (engine::GameObject* old = _pulseCopy.get()) engine::Destroy(old);
    _pulseCopy.Reset();
    _pulseRegistry = particles;
    // A root that is registered already gets no second registration, and no copy is recorded for
    // later destruction.
    if (particles->IsRegistered(*root)) return;
    particles->Register(*root, *effect);
    // Register is taken to append its copy under the root, so the last child straight after the
    // call is the one to remember.
    if (root->childCount() > 0) _pulseCopy = &root->GetChild(root->childCount() - 1).gameObject();
}

void Totem::SceneChanged() {
    SceneEvents* events = SceneEvents::Instance();
    // Without SceneEvents the scene counts as a level; otherwise a negative level number means it
    // is not one.
    _inLevel = !events || events->LastLevelNumber() >= 0;
    // Must come before GetActivePosition below, which builds on the base height and the x set
    // here.
    FrameActiveScene();
    for (const auto& part : shownInLevels)
        if (engine::GameObject* go = part.get()) go->SetActive(_inLevel);
    // The slices of the scene left behind go at once; the new ones come with the goals.
    for (const auto& group : sliceContainers)
        if (engine::GameObject* go = group.get()) go->SetActive(false);
    // So does a movement the next-level control froze, with its sound.
    activeCurve = nullptr;
    if (engine::AudioSource* source = moveAudioSource.get()) source->Stop();
    transform().SetPosition(GetActivePosition(0));
    // Update has to run again for the _dirty set-up to happen, even if the totem was disabled in
    // the last scene.
    SetEnabled(true);
    _dirty = true;
}

// Sets the base height, the ordering centre and the totem's x, but leaves its y alone. Callers
// follow up with GetActivePosition for the height of the stage they want.
void Totem::FrameActiveScene() {
    engine::Vector2 centre, bottom;
    if (SceneCamera* view = SceneCamera::Of(engine::SceneManager::GetActiveScene())) {
        engine::Vector3 p = view->transform().position();
        centre = {p.x, p.y};
        bottom = view->TotemBase();
        _frameRevision = view->FrameRevision();
    } else if (engine::Camera* camera = engine::Camera::main()) {
        // A scene without a view shows what the camera shows.
        engine::Vector3 p = camera->transform().position();
        centre = {p.x, p.y};
        engine::Vector3 b = camera->ViewportToWorldPoint({0.5f, 0});
        bottom = {b.x, b.y};
    }
    activePosition = bottom.y + activePositionCorrection;
    origin = centre + originOffset;
    engine::Vector3 here = transform().position();
    transform().SetPosition({bottom.x, here.y, here.z});
}

void Totem::Update() {
    if (_dirty) {
        // _dirty is cleared only after Initialize, because SetActiveState reads it to keep the
        // opening step to stage 0 free of the Moved trigger and the move sound.
        Initialize();
        _dirty = false;
    }
    // Comes before UpdateMovement so that this frame's interpolation already uses the shifted end
    // points.
    FollowFrame();
    UpdateMovement();
}

void Totem::FollowFrame() {
    // The screen turned or was resized: the level's frame moved, and the totem with it, at its
    // present stage (a movement under way heads for the stage's new place).
    SceneCamera* view = SceneCamera::Of(engine::SceneManager::GetActiveScene());
    if (!view || !view->Framed() || view->FrameRevision() == _frameRevision) return;
    // Saved before FrameActiveScene overwrites it; the difference is how far a movement under way
    // must shift.
    float oldBase = activePosition;
    FrameActiveScene();
    // The stage is -1 until the first initialisation; the totem then stands at stage 0's height.
    int stage = std::max(_activeStateProgression, 0);
    if (activeCurve) {
        activeTargetPosition = GetActivePosition(stage);
        activeStartPosition.x = activeTargetPosition.x;
        // Both ends shift by the same amount, so the distance, the duration and the elapsed share
        // stay valid. If the base goes from -4 to -5, a start at -3.5 becomes -4.5 and the
        // movement carries on without a jump.
        activeStartPosition.y += activePosition - oldBase;
    } else {
        transform().SetPosition(GetActivePosition(stage));
    }
    if (engine::Trace::enabled()) {
        engine::Vector3 at = activeCurve ? activeTargetPosition : transform().position();
        engine::Trace::Write({{"kind", "totemPlace"}, {"world", {at.x, at.y}}});
    }
}

// ---- goals ---------------------------------------------------------------------------------

float Totem::GoalKey(const Goal& goal) const {
    engine::Vector3 p = goal.transform().position();
    float dx = p.x - origin.x, dy = p.y - origin.y;
    // A goal exactly on the centre has no direction and gets the key of one straight above it.
    if (dx == 0 && dy == 0) return 0;
    // Signed angle from up, counter-clockwise positive, in (-180, 180]; straight down is +180.
    float angle = std::atan2(-dx, dy) * engine::RAD2DEG;
    // With dx at 0, -dx is negative zero, and atan2 then gives -180 for a goal straight below.
    // Folding that to +180 makes its key -180, so it sorts first instead of last. The keys run
    // below -180, left -90, above 0, right 90.
    if (angle <= -180.0f) angle = 180.0f;
    return -angle;
}

// Adding a goal twice has no effect. The key uses the centre known now and is worked out again in
// Initialize, which is also where the goal gets its slice.
void Totem::AddGoal(Goal& goal) {
    if (std::any_of(sortedGoals.begin(), sortedGoals.end(),
                    [&](const auto& e) { return e.second.get() == &goal; }))
        return;
    float key = GoalKey(goal);
    // upper_bound places a goal behind those with an equal key, so ties keep their order of
    // arrival.
    auto at = std::upper_bound(sortedGoals.begin(), sortedGoals.end(), key,
                               [](float k, const auto& e) { return k < e.first; });
    sortedGoals.insert(at, {key, engine::Ref<Goal>(&goal)});
}

// Forgets the goal, and any reference that has gone null, but leaves the stage, the slice count
// and the slice pairs as they are.
void Totem::RemoveGoal(Goal& goal) {
    std::erase_if(sortedGoals, [&](const auto& e) { return e.second.get() == &goal || !e.second; });
    std::erase_if(activeGoals, [&](const engine::Ref<Goal>& g) { return g.get() == &goal || !g; });
}

Goal* Totem::GoalAt(int index) const {
    if (index < 0 || index >= GoalCount()) return nullptr;
    return sortedGoals[static_cast<size_t>(index)].second.get();
}

TotemSlice* Totem::SliceOf(const Goal& goal) const {
    for (const auto& [g, slice] : slices)
        if (g.get() == &goal) return slice.get();
    return nullptr;
}

bool Totem::IsGoalActive(const Goal& goal) const {
    return std::any_of(activeGoals.begin(), activeGoals.end(),
                       [&](const engine::Ref<Goal>& g) { return g.get() == &goal; });
}

// The slice swells on every hit, and the animator pulses if the top stage was already held before
// this hit. The stage changes only for a hit later than the last one that moved it.
void Totem::ActivateGoal(Goal& goal, double activateClock) {
    if (TotemSlice* slice = SliceOf(goal)) slice->StartScale(pulseScale);
    if (FullyActive())
        if (engine::Animator* a = animator.get()) a->SetTrigger(AnimatorParameters::Pulse);
    // Two catches at one instant count once: the first one takes the step.
    if (activateClock <= _lastProgression) return;
    int previous = _activeStateProgression;
    int requested = 0;
    if (!IsGoalActive(goal)) {
        activeGoals.push_back(engine::Ref<Goal>(&goal));
        // With two goals the first lit one asks for stage 2 and the second for 3; with three goals
        // the targets are simply 1, 2 and 3.
        requested = static_cast<int>(activeGoals.size()) + (_numSlices == 2 ? 1 : 0);
    } else {
        // A lone goal climbs by being hit again: 1, 2, then 3. With more goals a repeated hit asks
        // for the present target, which takes one more step if the stage still lags behind it.
        requested = _numSlices == 1 ? _activeStateProgression + 1 : _activeState;
    }
    SetActiveState(requested);
    // Only a hit that moved the stage uses up its instant.
    if (_activeStateProgression != previous) _lastProgression = activateClock;
    CheckSolved(activateClock);
}

void Totem::CheckSolved(double clock) {
    if (_solved || _dirty || !_inLevel || !FullyActive()) return;
    // Set before the event goes out, so a handler that leads back here cannot raise it twice.
    _solved = true;
    if (engine::Trace::enabled()) engine::Trace::Write({{"kind", "solved"}, {"clock", clock}});
    solved.Invoke(clock);
}

void Totem::DeactivateGoal(Goal& goal) {
    if (TotemSlice* slice = SliceOf(goal)) slice->StartScale(deactivateScale);
    // Tested before SetActiveState, which would already have lowered the stage.
    if (FullyActive())
        if (engine::Animator* a = animator.get()) a->SetBool(AnimatorParameters::Active, false);
    std::erase_if(activeGoals, [&](const engine::Ref<Goal>& g) { return g.get() == &goal || !g; });
    int remaining = static_cast<int>(activeGoals.size());
    // With two goals, one left means stage 2 and none left means 0, where the count plus one used
    // on the way up would give 1.
    SetActiveState(_numSlices == 2 ? remaining * 2 : remaining);
}

// Silent below the top stage. The registration is renewed first because the particles service may
// have changed since the last scene.
void Totem::PlaySoundEffect(double clock) {
    if (!FullyActive()) return;
    RegisterPulseEffect();
    PositionedParticles* particles = _pulseRegistry.get();
    engine::Transform* root = pulseEffectRoot.get();
    if (particles && root && particles->IsRegistered(*root)) particles->Play(*root, clock);
}

// ---- stages --------------------------------------------------------------------------------

engine::GameObject* Totem::SliceContainer() const {
    if (_numSlices < 1 || _numSlices > MAX_SLICES) return nullptr;
    if (_numSlices > static_cast<int>(sliceContainers.size())) return nullptr;
    return sliceContainers[static_cast<size_t>(_numSlices - 1)].get();
}

// A stage without an authored offset, -1 included, gives the base height.
engine::Vector3 Totem::GetActivePosition(int stage) const {
    engine::Vector3 p = transform().position();
    float offset = 0;
    if (stage >= 0 && stage < static_cast<int>(activePositionOffsets.size()))
        offset = activePositionOffsets[static_cast<size_t>(stage)];
    return {p.x, activePosition + offset, p.z};
}

// Shows only the group made for this many goals. A count of 0, or one with no group, hides them
// all.
void Totem::SetNumSlices(int value) {
    _numSlices = value;
    for (int k = 1; k <= static_cast<int>(sliceContainers.size()) && k <= MAX_SLICES; ++k)
        if (engine::GameObject* group = sliceContainers[static_cast<size_t>(k - 1)].get())
            group->SetActive(k == value);
    if (value == 0) transform().SetPosition(GetActivePosition(0));
}

// Asks for the target already set, so it climbs one stage while the totem lags and does nothing
// once it is there. No catch is involved, so the solved instant is the present clock.
void Totem::ProgressActiveState() {
    SetActiveState(_activeState);
    CheckSolved(DspClockSource::Now());
}

// Clamps the target to 0..3 and ignores a request for the present stage. From stage 0 a request
// for 3 gives stage 1 with target 3, and later calls take the remaining steps; from 3 a request
// for 0 lands on 0 at once.
void Totem::SetActiveState(int value) {
    value = std::clamp(value, 0, TOP_STAGE);
    if (value == _activeStateProgression) return;
    _activeState = value;
    _ascending = _activeStateProgression < value;
    _activeStateProgression = _ascending ? _activeStateProgression + 1 : value;
    TraceStage();

    // Starting from the present position lets a new step interrupt a movement without a jump.
    activeStartPosition = transform().position();
    activeTargetPosition = GetActivePosition(_activeStateProgression);
    activeStartTime = engine::Time::time();
    float distance = engine::Vector3::Distance(activeStartPosition, activeTargetPosition);
    // Two units at speed 4 take half a second. A speed of 0 or less gives duration 0, and the next
    // UpdateMovement arrives at once.
    activeDuration = activateSpeed > 0 ? distance / activateSpeed : 0;
    activeCurve = &activeMovement;

    if (_dirty) return;
    if (_ascending)
        if (engine::Animator* a = animator.get()) a->SetTrigger(AnimatorParameters::Moved);
    PlayMoveSound();
}

// A null activeCurve means the totem is at rest. The stage number changed when the step began; the
// stage sound and the animator's Active state wait for the arrival here.
void Totem::UpdateMovement() {
    if (!activeCurve) return;
    double elapsed = engine::Time::time() - activeStartTime;
    // The test for a positive duration also guards the division below.
    if (activeDuration > 0 && elapsed < activeDuration) {
        auto t = static_cast<float>(elapsed / activeDuration);
        transform().SetPosition(engine::Vector3::Lerp(activeStartPosition, activeTargetPosition,
                                                      activeCurve->Evaluate(t)));
        return;
    }
    transform().SetPosition(activeTargetPosition);
    activeCurve = nullptr;
    // Needed above all after a fall, whose sound loops until it is stopped.
    if (engine::AudioSource* source = moveAudioSource.get()) source->Stop();
    PlayProgressionSound();
    if (FullyActive())
        if (engine::Animator* a = animator.get()) a->SetBool(AnimatorParameters::Active, true);
}

void Totem::PlayMoveSound() {
    SoundPlayer* player = (_ascending ? ascendSound : descendSound).get();
    engine::AudioSource* source = moveAudioSource.get();
    if (!player || !source) return;
    Sound* sound = player->Sound();
    if (!sound) return;
    source->Stop();
    source->SetVolume(sound->Volume());
    // A climb plays its clip once; a fall repeats it for as long as the movement lasts.
    source->SetLoop(!_ascending);
    source->SetClip(sound->Clip());
    source->Play();
}

// Heard only after a climb to stage 1 or higher. Reaching stage 3 with two goals plays entry 1,
// clip 2.
void Totem::PlayProgressionSound() {
    if (!_ascending || _activeStateProgression <= 0) return;
    if (_numSlices < 1 || _numSlices > static_cast<int>(progressionSounds.size())) return;
    engine::AudioSource* source = progressionAudioSource.get();
    if (!source) return;
    auto clip = progressionSounds[static_cast<size_t>(_numSlices - 1)][_activeStateProgression - 1];
    if (clip) source->PlayOneShot(clip);
}

// ---- set-up --------------------------------------------------------------------------------

void Totem::Initialize() {
    RegisterPulseEffect();
    // Goals that started before the view was read are ordered again round the present centre.
    std::erase_if(sortedGoals, [](const auto& e) { return !e.second; });
    // Dereferencing is sound here because the null references were erased just above.
    for (auto& [key, goal] : sortedGoals) key = GoalKey(*goal);
    std::stable_sort(sortedGoals.begin(), sortedGoals.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Outside a level the count is forced to 0, even if goals are still listed, which hides every
    // slice group.
    SetNumSlices(_inLevel ? static_cast<int>(sortedGoals.size()) : 0);
    slices.clear();
    if (engine::GameObject* container = SliceContainer()) {
        engine::Transform& t = container->transform();
        // Child i of the group stands for the i-th goal in key order. A child without a TotemSlice
        // is skipped, and SliceOf then returns null for that goal.
        for (int i = 0; i < _numSlices && i < t.childCount(); ++i) {
            Goal* goal = sortedGoals[static_cast<size_t>(i)].second.get();
            TotemSlice* slice = t.GetChild(i).gameObject().GetComponent<TotemSlice>();
            if (!slice) continue;
            slice->SetColor(goal->Color());
            // Slices begin on the same curve that a lapsed goal's slice runs.
            slice->StartScale(deactivateScale);
            slices.emplace_back(engine::Ref<Goal>(goal), engine::Ref<TotemSlice>(slice));
        }
    }
    activeGoals.clear();
    // Lies below any clock from 0 up, so the first hit of the level is accepted.
    _lastProgression = -1;
    _solved = false;
    if (_inLevel) {
        // Every level starts from nothing, and its trace says so: stage 0, target 0.
        _activeStateProgression = -1;
        SetActiveState(0);
    } else {
        // Idle until the next level: at stage 0, without a word.
        _activeState = _activeStateProgression = 0;
        _ascending = false;
        activeCurve = nullptr;
    }
    // Clears the Active state that a previous level may have left on.
    if (engine::Animator* a = animator.get()) a->SetBool(AnimatorParameters::Active, false);
}

// Writes one record per step, as SetActiveState calls it only when the stage changes: a climb from
// 0 to 3 writes three, a fall from 3 to 0 just one.
void Totem::TraceStage() const {
    if (!engine::Trace::enabled()) return;
    engine::Trace::Write({{"kind", "totem"},
                          {"stage", _activeStateProgression},
                          {"target", _activeState},
                          {"clock", DspClockSource::Now()}});
}
