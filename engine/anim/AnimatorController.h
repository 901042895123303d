#pragma once
// The state machine an Animator runs: parameters, layers of states, transitions with
// conditions and exit times, and the state behaviours' prototypes. A content asset:
//
//   {"type": "AnimatorController",
//    "parameters": [{"name": "Rotate", "kind": "Trigger"},
//                   {"name": "Active", "kind": "Bool", "default": false},
//                   {"name": "LoopTime", "kind": "Float", "default": 0},
//                   {"name": "Stage", "kind": "Int", "default": 0}],
//    "layers": [{"name": "Base Layer", "defaultState": "Up", "behaviours": [{"type":
//    "MusicSequencer"}],
//      "states": [{"name": "Up", "clip": "anim/Block Up.clip.json", "speed": 1, "loop": false,
//                  "behaviours": [{"type": "MusicSection", "loop": true}],
//                  "transitions": [{"to": "Turn Right", "conditions": [{"parameter": "Rotate",
//                  "mode": "If"}]},
//                                  {"to": "Idle", "hasExitTime": true, "exitTime": 1}]}],
//      "anyStateTransitions": [{"to": "Up", "conditions": [{"parameter": "Stage", "mode": "Equals",
//      "threshold": 0}]}]}]}
//
// Condition modes: If and IfNot (bools and triggers), Greater, Less, Equals (floats and ints,
// against "threshold"). A transition fires when all its conditions hold and, with
// "hasExitTime", once the state's normalised time reaches "exitTime" (for a looping state and
// an exit time below 1: in every pass). "canTransitionToSelf" (default true) allows a
// transition into the state that is playing. The first state is the default when
// "defaultState" is absent. "offset" is the normalised time the destination starts at.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Asset.h"
#include "engine/core/Hash.h"

namespace engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
const char* ParameterTypeName(AnimatorControllerParameterType type);

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    int nameHash = 0;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6 };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = -1;  // index into the controller's parameters
    float threshold = 0;
};

struct AnimatorStateTransition {
    int destination = -1;  // state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    bool canTransitionToSelf = true;
    float offset = 0;
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    int fullPathHash = 0;
    float speed = 1;
    bool loop = false;
    std::shared_ptr<AnimationClip> clip;
    std::vector<AnimatorStateTransition> transitions;
    // Prototypes read from content; each animator copies them (see StateMachineBehaviour).
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;

    // Seconds of one pass at speed 1: the clip's length, 1 s for a state without a clip.
    float Length() const;
};

struct AnimatorControllerLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;
    // Prototypes of behaviours on the layer itself: called for every state of the layer,
    // before the state's own behaviours (a music sequencer that each section looks up).
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;

    // Index of the state with this short or full name hash, or -1.
    int FindState(int hash) const;
};

class AnimatorController : public Asset {
    RONDO_OBJECT(AnimatorController, Asset)
public:
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;

    // Index of the parameter with this name hash, or -1.
    int FindParameter(int nameHash) const;

    // Builders for controllers made in code.
    int AddParameter(std::string name, AnimatorControllerParameterType type);
    AnimatorControllerLayer& AddLayer(std::string name);
    AnimatorState& AddState(int layer, std::string name,
                            std::shared_ptr<AnimationClip> clip = nullptr);

    static void Reflect(TypeBuilder& t);
};

// A fresh copy of a behaviour prototype: same type, its reflected fields copied.
std::unique_ptr<StateMachineBehaviour> CloneBehaviour(const StateMachineBehaviour& prototype);

}  // namespace engine
