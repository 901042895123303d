#pragma once
// Runs an AnimatorController on its object: parameters set by the game, one current state per
// layer, transitions, clip sampling onto the object and its children, animation events and
// state behaviour callbacks. The animator system advances every enabled animator once per
// frame, after Update and routines and before LateUpdate.
//
// Parameters set during a frame are seen by that frame's animator update. Play, and the
// default state after a controller is set, take effect at the next update: that update enters
// the state at the given time without advancing it, samples it and fires its events at that
// instant. Layers are applied in order; a later layer overrides what an earlier one set.
// Disabling an animator (or its object) resets it: parameters return to their defaults and
// every layer enters its default state at the next update, unless keepStateOnDisable is set,
// in which case it continues where it stopped.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Hash.h"

namespace engine {

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 2 };

template <>
struct EnumNames<AnimatorUpdateMode> {
    static const std::vector<std::pair<const char*, AnimatorUpdateMode>>* Table() {
        static const std::vector<std::pair<const char*, AnimatorUpdateMode>> t = {
            {"Normal", AnimatorUpdateMode::Normal},
            {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}};
        return &t;
    }
};

class IAnimatedColor;
class IAnimatedSprite;

class Animator : public Behaviour {
    RONDO_OBJECT(Animator, Behaviour)
public:
    Animator();
    ~Animator() override;

    static int StringToHash(std::string_view name) { return engine::StringToHash(name); }

    // ---- controller -----------------------------------------------------------------------
    const std::shared_ptr<AnimatorController>& controller() const { return _controller; }
    // Swaps the controller: parameters take the new defaults and every layer restarts at its
    // default state (also when the same controller is set again). Null stops animating.
    void SetController(std::shared_ptr<AnimatorController> controller);

    AnimatorUpdateMode updateMode() const { return _updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { _updateMode = mode; }
    float speed() const { return _speed; }
    bool keepStateOnDisable() const { return _keepStateOnDisable; }
    void SetKeepStateOnDisable(bool keep) { _keepStateOnDisable = keep; }

    // ---- parameters -----------------------------------------------------------------------
    // Unknown names and kinds that do not match log a warning and change nothing.
    void SetBool(int nameHash, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    // Also reads whether a trigger is set.
    bool GetBool(int nameHash) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetFloat(int nameHash, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int nameHash) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetInteger(int nameHash, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    int GetInteger(int nameHash) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    // A trigger stays set until a transition that tests it fires, or until reset.
    void SetTrigger(int nameHash);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int nameHash);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }

    // The controller's parameters (name, kind, hash, defaults); empty without a controller.
    const std::vector<AnimatorControllerParameter>& parameters() const;
    int parameterCount() const { return static_cast<int>(parameters().size()); }
    const AnimatorControllerParameter& GetParameter(int index) const {
        return parameters()[static_cast<size_t>(index)];
    }

    // ---- states ---------------------------------------------------------------------------
    // Jumps to a state (short name or "Layer.State" hash) at a normalised time at the next
    // update; layer -1 means the first layer that has the state.
    void Play(int stateNameHash, int layer = -1, float normalizedTime = 0);
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0) {
        Play(StringToHash(stateName), layer, normalizedTime);
    }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
    int layerCount() const;
    std::string GetLayerName(int layerIndex) const;
    int GetLayerIndex(std::string_view layerName) const;

    // Advances every layer by `deltaTime` seconds (times the animator's speed). The animator
    // system calls it; tests and tools may call it directly.
    void Advance(double deltaTime);

    // ---- state behaviours -----------------------------------------------------------------
    // This animator's instances, layer by layer, each layer's own before its states'.
    template <class T>
    void GetBehaviours(std::vector<T*>& out) const {
        for (auto& s : _stateBehaviours)
            for (auto& b : s.behaviours)
                if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetBehaviours() const {
        std::vector<T*> out;
        GetBehaviours(out);
        return out;
    }

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder& t);

private:
    struct ParameterValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct LayerState {
        int state = -1;
        double normalizedTime = 0;
        int pendingState = -1;  // Play or a fresh controller: entered at the next update
        double pendingTime = 0;
    };
    struct StateBehaviours {
        int layer = 0, state = 0;  // state -1: the layer's own behaviours
        std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours;
    };
    // What one track of a clip drives on this animator's objects.
    struct TrackTarget {
        Ref<Transform> transform;
        Ref<Component> component;
        IAnimatedColor* color = nullptr;    // valid while `component` is alive
        IAnimatedSprite* sprite = nullptr;  // valid while `component` is alive
        bool needsComponent = false;
    };
    struct ClipBinding {
        const AnimationClip* clip = nullptr;
        std::vector<TrackTarget> targets;
        bool warned = false;
    };

    void Rebuild();
    void Restart();
    void EnsureBuilt() const;
    int ParameterIndex(int nameHash, AnimatorControllerParameterType type,
                       const char* action) const;
    void AdvanceLayer(int layerIndex, double deltaTime);
    void EnterState(int layerIndex, int state, double normalizedTime);
    const AnimatorStateTransition* FindTransition(int layerIndex, double prevTime,
                                                  double time) const;
    bool ConditionsHold(const AnimatorStateTransition& t) const;
    void ConsumeTriggers(const AnimatorStateTransition& t);
    StateBehaviours* BehavioursOf(int layer, int state);
    AnimatorStateInfo StateInfo(int layerIndex) const;
    void CallBehaviours(int layerIndex, int phase);

    ClipBinding& Bind(const AnimationClip& clip, bool refresh);
    void Sample(const AnimationClip& clip, float time);
    void FireEvents(const AnimationClip& clip, bool loop, double fromTime, double toTime,
                    bool includeStart);
    void SendEvent(const AnimationEvent& e, const AnimationClip& clip);

    std::shared_ptr<AnimatorController> _controller;
    // The controller the run-time state was made for. Held, so that a swap from a callback cannot
    // free it while its layers are still being walked.
    std::shared_ptr<const AnimatorController> _built;
    bool _rebuildPending = false;
    AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
    float _speed = 1;
    bool _keepStateOnDisable = false;

    std::vector<ParameterValue> _values;
    std::vector<LayerState> _layers;
    std::vector<StateBehaviours> _stateBehaviours;
    std::vector<ClipBinding> _bindings;
    bool _advancing = false;
};

}  // namespace engine
