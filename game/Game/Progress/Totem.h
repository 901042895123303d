#pragma once
// The level's progress display at the bottom of the screen: one coloured slice per goal, and
// four stages (0 to 3) that it climbs while the goals stay lit. Stage 3 is the solved state:
// the totem holds its Active state, pulses on every hit and plays its pulse particles on the
// hit's DSP instant.
//
// There is one, in the meta scene. After every scene change (SceneEvents' sceneChanged) it
// starts over: it stands at the bottom centre of the arriving scene's view (SceneCamera: below a
// level's board, following it when the screen turns or is resized), back
// at stage 0 without a sound, orders the new level's goals round that view and reads them in
// the next frame. Outside levels (title, intermissions, credits) it is hidden and idle.
//
// Goals call in as their GoalObserver: AddGoal at their start, RemoveGoal when destroyed,
// PlaySoundEffect when a catch is scheduled, ActivateGoal once the catch's instant is reached,
// DeactivateGoal when a goal has gone a bar without a catch.
//
// `solved` is raised once per level, the first time its stage reaches the top, with the DSP
// instant of the catch that took it there: the solved moment (LevelSolved) and the next-level
// control answer it. Falling back and rising again does not raise it again; the next level
// (any scene change) starts unsolved.

#include <utility>
#include <vector>

#include "Game/Pieces/GoalObserver.h"
#include "Game/Progress/TotemSound.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class Animator;
class AudioSource;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

class Goal;
class PositionedParticles;
class SoundPlayer;
class TotemSlice;

class Totem : public engine::Behaviour, public GoalObserver {
    RONDO_OBJECT(Totem, engine::Behaviour)
public:
    // The most goals, and so slices, a level may have.
    static constexpr int MAX_SLICES = 3;
    static constexpr int TOP_STAGE = 3;

    // The totem, set when it is created; null once it is destroyed.
    static Totem* Instance() { return _instance.get(); }

    // Goals are ordered clockwise round the centre of the arriving scene's view plus this,
    // starting straight below it (the levels' views sit a little below their floors' centres).
    engine::Vector2 originOffset;
    // Parts shown only while a level is (the slice groups follow the goals).
    std::vector<engine::Ref<engine::GameObject>> shownInLevels;
    engine::Ref<engine::ParticleSystem> pulseEffect;
    engine::Ref<engine::Transform> pulseEffectRoot;
    // Entry k-1 holds, as its first k children, the slices of a level with k goals.
    std::vector<engine::Ref<engine::GameObject>> sliceContainers;
    engine::AnimationCurve pulseScale = engine::AnimationCurve::EaseInOut(0, 1, 0.5f, 1);
    engine::AnimationCurve deactivateScale = engine::AnimationCurve::EaseInOut(0, 1, 0.5f, 0);
    // World units added to the bottom edge of the view for the base height.
    float activePositionCorrection = 0;
    // Height of each stage 0..3 above the base height.
    std::vector<float> activePositionOffsets{0, 0, 0, 0};
    // The rise and fall over normalised time.
    engine::AnimationCurve activeMovement = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    // World units per second of game time.
    float activateSpeed = 1;
    engine::Ref<SoundPlayer> ascendSound;
    engine::Ref<SoundPlayer> descendSound;
    engine::Ref<engine::AudioSource> moveAudioSource;
    engine::Ref<engine::AudioSource> progressionAudioSource;
    // Entry k-1 serves a level with k goals.
    std::vector<TotemSound> progressionSounds;

    // The level reached its top stage for the first time: the catch's DSP instant.
    engine::Event<double> solved;
    // Whether the level shown reached its top stage since it arrived.
    bool Solved() const { return _solved; }

    // The goal calls.
    void AddGoal(Goal& goal) override;
    void RemoveGoal(Goal& goal) override;
    void ActivateGoal(Goal& goal, double activateClock) override;
    void DeactivateGoal(Goal& goal) override;
    void PlaySoundEffect(double clock) override;

    // Takes one more step towards the target stage (for the totem's animation to call).
    void ProgressActiveState();
    // Back to stage 0 at the stage-0 height of the arriving scene's view; the goals of the new
    // scene are read next frame. SceneEvents' sceneChanged calls it.
    void SceneChanged();

    int NumSlices() const { return _numSlices; }
    // The current stage; -1 before the first initialisation.
    int ActiveState() const { return _activeStateProgression; }
    int TargetState() const { return _activeState; }
    bool FullyActive() const { return _activeStateProgression == TOP_STAGE; }
    bool Ascending() const { return _ascending; }
    bool Moving() const { return activeCurve != nullptr; }
    double LastProgression() const { return _lastProgression; }
    // The slice group of the present level size, or null.
    engine::GameObject* SliceContainer() const;
    // The goals in slice order.
    int GoalCount() const { return static_cast<int>(sortedGoals.size()); }
    Goal* GoalAt(int index) const;
    TotemSlice* SliceOf(const Goal& goal) const;
    bool IsGoalActive(const Goal& goal) const;
    float BaseHeight() const { return activePosition; }
    // The centre the goals are ordered round, taken from the view at the last scene change.
    engine::Vector2 Origin() const { return origin; }
    // Whether the scene shown is a level (else the totem is hidden and idle).
    bool InLevel() const { return _inLevel; }
    // The totem's present x and z at the height of `stage`.
    engine::Vector3 GetActivePosition(int stage) const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    void SetNumSlices(int value);
    void SetActiveState(int value);
    void PlayMoveSound();
    void PlayProgressionSound();
    void Initialize();
    void UpdateMovement();
    void RegisterPulseEffect();
    void SubscribeSceneChanged();
    // Base height, x and goal-order centre from the view of the scene now active.
    void FrameActiveScene();
    void FollowFrame();
    void TraceStage() const;
    // Raises `solved` when the top stage is reached for the first time in this level.
    void CheckSolved(double clock);
    // The key of a goal: clockwise from straight below `origin`.
    float GoalKey(const Goal& goal) const;

    static inline engine::Ref<Totem> _instance;

    float activePosition = 0;
    engine::Vector2 origin;
    bool _inLevel = true;
    int _numSlices = 1;
    int _activeState = -1;
    int _activeStateProgression = -1;
    bool _ascending = false;
    engine::Vector3 activeStartPosition;
    engine::Vector3 activeTargetPosition;
    double activeStartTime = 0;
    double activeDuration = 0;
    const engine::AnimationCurve* activeCurve = nullptr;
    std::vector<std::pair<float, engine::Ref<Goal>>> sortedGoals;  // by key
    std::vector<engine::Ref<Goal>> activeGoals;
    std::vector<std::pair<engine::Ref<Goal>, engine::Ref<TotemSlice>>> slices;
    bool _dirty = true;
    int _frameRevision = -1;  // of the view's frame the totem stands in
    bool _solved = false;
    double _lastProgression = -1;
    engine::Ref<engine::Animator> animator;
    // The particles service the pulse effect is registered with, and the copy it made.
    engine::Ref<PositionedParticles> _pulseRegistry;
    engine::Ref<engine::GameObject> _pulseCopy;
    engine::Subscription _sceneChanged;
};
