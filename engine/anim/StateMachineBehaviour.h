#pragma once
// A callback object on a state of an animator controller. The controller's content names the
// type and its fields; every animator that uses the controller gets its own instance per
// state, made once, so instances may keep run-time state (sources they created, found peers).
//
//   class Chime : public StateMachineBehaviour {
//       RONDO_OBJECT(Chime, StateMachineBehaviour)
//   public:
//       float volume = 1;
//       void OnStateEnter(Animator& a, const AnimatorStateInfo& s, int layer) override;
//       static void Reflect(TypeBuilder& t) { t.Field("volume", &Chime::volume); }
//   };
//   RONDO_REGISTER(Chime);

#include "engine/core/Reflection.h"

namespace engine {

class Animator;

// What a layer is playing, as reported to callbacks and by Animator::GetCurrentAnimatorStateInfo.
struct AnimatorStateInfo {
    int shortNameHash = 0;     // StringToHash(state name)
    int fullPathHash = 0;      // StringToHash("Layer.State")
    float normalizedTime = 0;  // 1 per pass of the clip; keeps growing while a state loops
    float length = 0;          // seconds of one pass at speed 1
    float speed = 1;
    bool loop = false;

    // True for the state's own name or its "Layer.State" path.
    bool IsName(std::string_view name) const;
};

class StateMachineBehaviour : public Object {
    RONDO_OBJECT(StateMachineBehaviour, Object)
public:
    ~StateMachineBehaviour() override = default;

    // When the layer enters the state (after the leaving state's exit).
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo,
                              int layerIndex) {}
    // Every animator update while the state plays.
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo,
                               int layerIndex) {}
    // When the layer leaves the state, before the next state's enter.
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo,
                             int layerIndex) {}
};

}  // namespace engine
