// Controllers driven by parameters: triggers, bools, numeric conditions, exit times, any-state
// transitions, Play, controller swaps and the scaled or unscaled clock.

#include <cmath>

#include "AnimTestSupport.h"

using namespace engine;
using animtest::AnimTest;

namespace {

// One second of motion along x, so states have a length to wait for.
const char* SECOND_CLIP =
    R"({"type": "AnimationClip", "tracks": [{"property": "position", "x": {"linear": [0, 0, 1, 1]}}]})";

class StateMachine : public AnimTest {};

// Right also leaves on Rotate, so a trigger that stayed set would carry the animator on to Down
// within the half second. Stopping at Right therefore proves that the first transition used it up.
TEST_F(StateMachine, TriggerFiresOneTransitionAndIsConsumed) {
    auto controller =
        LoadClean<AnimatorController>("a.controller.json", R"({"type": "AnimatorController",
        "parameters": [{"name": "Rotate", "kind": "Trigger"}],
        "layers": [{"states": [
            {"name": "Up", "transitions": [{"to": "Right", "conditions": [{"parameter": "Rotate", "mode": "If"}]}]},
            {"name": "Right", "transitions": [{"to": "Down", "conditions": [{"parameter": "Rotate"}]}]},
            {"name": "Down"}]}]})");
    Animator& a = MakeAnimator(controller);
    Step();
    EXPECT_EQ(StateOf(a), Hash("Up"));

    a.SetTrigger("Rotate");
    Run(0.5);
    EXPECT_EQ(StateOf(a), Hash("Right")) << "one trigger, one transition";
    EXPECT_FALSE(a.GetBool("Rotate")) << "the transition consumed the trigger";

    // The trigger is given by hash here and by name elsewhere, and both must reach the same
    // parameter.
    a.SetTrigger(Animator::StringToHash("Rotate"));
    Step();
    EXPECT_EQ(StateOf(a), Hash("Down"));

    // Down has no transitions, so nothing can consume this trigger and only ResetTrigger clears
    // it.
    a.SetTrigger("Rotate");
    Run(0.2);
    EXPECT_TRUE(a.GetBool("Rotate")) << "no transition tests it here, so it stays set";
    a.ResetTrigger("Rotate");
    EXPECT_FALSE(a.GetBool("Rotate"));
}

TEST_F(StateMachine, BoolTransitionFollowsTheParameter) {
    auto controller =
        LoadClean<AnimatorController>("a.controller.json", R"({"type": "AnimatorController",
        "parameters": [{"name": "Active", "kind": "Bool"}],
        "layers": [{"defaultState": "Idle", "states": [
            {"name": "Lit", "transitions": [{"to": "Idle", "conditions": [{"parameter": "Active", "mode": "IfNot"}]}]},
            {"name": "Idle", "transitions": [{"to": "Lit", "conditions": [{"parameter": "Active", "mode": "If"}]}]}]}]})");
    Animator& a = MakeAnimator(controller);
    Run(0.1);
    EXPECT_EQ(StateOf(a), Hash("Idle")) << "the named default state, not the first";
    // The return to false and back covers both directions, and shows that Lit can be entered a
    // second time.
    for (bool active : {true, false, true}) {
        a.SetBool("Active", active);
        Run(0.1);
        EXPECT_EQ(StateOf(a), Hash(active ? "Lit" : "Idle"));
        EXPECT_EQ(a.GetBool("Active"), active) << "a bool is not consumed";
    }
}

// One row of the comparison table. The kind and mode go into the controller's JSON as they stand,
// so they must be spelled as content spells them.
struct ConditionCase {
    const char* kind;
    const char* mode;
    float threshold;
    // Held as a float for both kinds, and cast to int before it is set on an Int parameter.
    float value;
    bool fires;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing row, so it
// has to stay in the same namespace as ConditionCase.
void PrintTo(const ConditionCase& c, std::ostream* os) {
    *os << c.kind << " " << c.mode << " " << c.threshold << " at " << c.value;
}

class Conditions : public AnimTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(Conditions, CompareTheParameterWithTheThreshold) {
    const ConditionCase& c = GetParam();
    // As a std::string, the kind can be joined to the raw literals with +, and the == below
    // compares text instead of pointers.
    std::string kind = c.kind;
    // The controller is assembled around the row's values. std::to_string writes six decimals, so
    // a threshold of 0.5 becomes 0.500000 and an Int row's 2 becomes 2.000000.
    auto controller = LoadClean<AnimatorController>(
        "a.controller.json",
        R"({"type": "AnimatorController", "parameters": [{"name": "P", "kind": ")" + kind +
            R"("}], "layers": [{"states": [{"name": "From", "transitions": [{"to": "To",
              "conditions": [{"parameter": "P", "mode": ")" +
            c.mode + R"(", "threshold": )" + std::to_string(c.threshold) +
            R"(}]}]}, {"name": "To"}]}]})");
    Animator& a = MakeAnimator(controller);
    // The setter has to match the parameter's kind, because a value set through the wrong kind is
    // ignored and the condition would be tested against the default.
    if (kind == "Int")
        a.SetInteger("P", static_cast<int>(c.value));
    else
        a.SetFloat("P", c.value);
    // Several frames pass, so a row that must not fire has more than one chance to do so wrongly.
    // To has no way out, so a row that fires stays there.
    Run(0.1);
    EXPECT_EQ(StateOf(a), Hash(c.fires ? "To" : "From"));
}

// Greater and Less are strict: 0.5 against a threshold of 0.5 fires neither, and the Int row 2
// Less 2 does not fire. The Equals rows use 0.25, which is exact in binary and survives the trip
// through decimal text.
INSTANTIATE_TEST_SUITE_P(Modes, Conditions,
                         ::testing::Values(ConditionCase{"Float", "Greater", 0.5f, 0.6f, true},
                                           ConditionCase{"Float", "Greater", 0.5f, 0.5f, false},
                                           ConditionCase{"Float", "Less", 0.5f, 0.4f, true},
                                           ConditionCase{"Float", "Less", 0.5f, 0.5f, false},
                                           ConditionCase{"Float", "Equals", 0.25f, 0.25f, true},
                                           ConditionCase{"Float", "Equals", 0.25f, 0.3f, false},
                                           ConditionCase{"Int", "Equals", 2, 2, true},
                                           ConditionCase{"Int", "Equals", 2, 3, false},
                                           ConditionCase{"Int", "Greater", 2, 3, true},
                                           ConditionCase{"Int", "Less", 2, 2, false}));

// Covers both uses of an exit time: alone, where passing it is enough to leave, and together with
// a trigger, where the trigger must be set when the playing time crosses the exit point.
TEST_F(StateMachine, ExitTimeTransitionWaitsForTheClip) {
    Write("second.clip.json", SECOND_CLIP);
    auto controller =
        LoadClean<AnimatorController>("a.controller.json", R"({"type": "AnimatorController",
        "parameters": [{"name": "Go", "kind": "Trigger"}],
        "layers": [{"states": [
            {"name": "Once", "clip": "second.clip.json", "transitions": [{"to": "After", "hasExitTime": true, "exitTime": 1}]},
            {"name": "After", "clip": "second.clip.json", "loop": true,
             "transitions": [{"to": "Gated", "hasExitTime": true, "exitTime": 0.5,
                              "conditions": [{"parameter": "Go", "mode": "If"}]}]},
            {"name": "Gated"}]}]})");
    Animator& a = MakeAnimator(controller);
    Step();  // enters Once
    Run(0.9);
    EXPECT_EQ(StateOf(a), Hash("Once"));
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.9, 0.02);
    // The clip moves x from 0 to 1 over its one second, so the position must read the same as the
    // normalised time.
    EXPECT_NEAR(a.transform().localPosition().x, 0.9, 0.02);
    // Brings the time in Once to about 1.05 seconds, past its exit time of 1, so After has only
    // just begun.
    Run(0.15);
    EXPECT_EQ(StateOf(a), Hash("After")) << "left when the clip reached its end";

    // A looping state with exit time 0.5 leaves only where a pass crosses its middle, even
    // when the condition held earlier.
    Run(0.7);  // normalised time about 0.7: this pass's exit point has gone by
    // Set after this pass has gone by 0.5. If the exit time were a mere minimum, the transition
    // would fire at once instead of waiting for 1.5.
    a.SetTrigger("Go");
    Run(0.6);  // about 1.3
    EXPECT_EQ(StateOf(a), Hash("After"));
    // Goes from about 1.3 to about 1.6. The crossing at 1.5 is the middle of the second pass,
    // where the waiting trigger is at last tested and consumed.
    Run(0.3);  // crosses 1.5
    EXPECT_EQ(StateOf(a), Hash("Gated"));
    EXPECT_FALSE(a.GetBool("Go"));
}

// Any-state transitions are tested whichever state plays, including the one they lead to. Hit
// leaves canTransitionToSelf out and so may re-enter Flash, while Reset forbids it for Idle.
TEST_F(StateMachine, AnyStateTransitionsAndTransitionsToSelf) {
    auto controller =
        LoadClean<AnimatorController>("a.controller.json", R"({"type": "AnimatorController",
        "parameters": [{"name": "Hit", "kind": "Trigger"}, {"name": "Reset", "kind": "Trigger"}],
        "layers": [{"states": [{"name": "Idle"}, {"name": "Flash", "behaviours": [{"type": "Recording", "tag": "flash"}]}],
            "anyStateTransitions": [
                {"to": "Flash", "conditions": [{"parameter": "Hit"}]},
                {"to": "Idle", "canTransitionToSelf": false, "conditions": [{"parameter": "Reset"}]}]}]})");
    Animator& a = MakeAnimator(controller);
    Step();
    a.SetTrigger("Hit");
    Step();
    EXPECT_EQ(StateOf(a), Hash("Flash"));
    // Flash is already playing, so this must exit and enter it again, which only the behaviour's
    // log can show because the state's hash stays the same.
    a.SetTrigger("Hit");
    Step();
    EXPECT_EQ(animtest::Log(),
              (std::vector<std::string>{"flash.enter@0", "flash.exit@0", "flash.enter@0"}))
        << "a transition into the playing state restarts it";

    a.SetTrigger("Reset");
    Step();
    EXPECT_EQ(StateOf(a), Hash("Idle"));
    // Idle is already playing and may not be re-entered, so the trigger must outlast the frames
    // that follow.
    a.SetTrigger("Reset");
    Run(0.1);
    EXPECT_EQ(StateOf(a), Hash("Idle"));
    EXPECT_TRUE(a.GetBool("Reset"))
        << "a transition barred from its own state does not fire, so keeps the trigger";
}

TEST_F(StateMachine, PlayJumpsToAStateAtANormalisedTime) {
    Write("second.clip.json", SECOND_CLIP);
    auto controller =
        LoadClean<AnimatorController>("a.controller.json", R"({"type": "AnimatorController",
        "layers": [{"name": "Base", "states": [{"name": "Rest"}, {"name": "Turn", "clip": "second.clip.json", "speed": 2}]},
                   {"name": "Overlay", "states": [{"name": "Calm"}, {"name": "Glow"}]}]})");
    Animator& a = MakeAnimator(controller);
    // Called before the first update, so the requested state has to take the place of the default
    // state Rest.
    a.Play("Turn", 0, 0.25f);
    Step();
    AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.shortNameHash, Hash("Turn"));
    // The full path is the layer's name, a dot and the state's name, while the short hash covers
    // the state's name alone.
    EXPECT_EQ(info.fullPathHash, Hash("Base.Turn"));
    EXPECT_TRUE(info.IsName("Turn"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f) << "the jump lands exactly at the requested time";
    // This is the clip's own length in seconds. The state's speed of 2 does not halve it.
    EXPECT_FLOAT_EQ(info.length, 1);
    EXPECT_FLOAT_EQ(a.transform().localPosition().x, 0.25f);
    // A step of 0.1 seconds at speed 2 advances the one-second clip by 0.2, from 0.25 to 0.45.
    Step(0.1);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.45f, 1e-5f) << "state speed 2";

    a.Play(Hash("Glow"));  // layer -1: the first layer that has it
    Step();
    EXPECT_EQ(StateOf(a, 1), Hash("Glow"));
    // The jump in the overlay leaves the base layer in its own state.
    EXPECT_EQ(StateOf(a, 0), Hash("Turn"));
    EXPECT_EQ(a.GetLayerIndex("Overlay"), 1);
    EXPECT_EQ(a.GetLayerName(0), "Base");
}

// A new controller brings its parameters at once and its states with the next update. Nothing is
// carried over when an earlier controller comes back.
TEST_F(StateMachine, SwappingTheControllerRestartsTheDefaultStates) {
    const char* text = R"({"type": "AnimatorController",
        "parameters": [{"name": "Go", "kind": "Trigger"}, {"name": "Level", "kind": "Int", "default": 4}],
        "layers": [{"defaultState": "Start", "states": [
            {"name": "Start", "transitions": [{"to": "Later", "conditions": [{"parameter": "Go"}]}]},
            {"name": "Later"}]}]})";
    auto first = LoadClean<AnimatorController>("first.controller.json", text);
    auto second =
        LoadClean<AnimatorController>("second.controller.json", R"({"type": "AnimatorController",
        "parameters": [{"name": "Speed", "kind": "Float", "default": 1.5}],
        "layers": [{"states": [{"name": "Menu"}]}, {"states": [{"name": "Music Off"}]}]})");
    Animator& a = MakeAnimator(first);
    Step();
    a.SetTrigger("Go");
    // Must differ from the default of 4, or the later check could not tell a reset from a kept
    // value.
    a.SetInteger("Level", 9);
    Step();
    ASSERT_EQ(StateOf(a), Hash("Later"));

    a.SetController(second);
    // Read before any step: the parameter list and its defaults are already those of the new
    // controller.
    EXPECT_EQ(a.parameterCount(), 1);
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 1.5f);
    Step();
    EXPECT_EQ(a.layerCount(), 2);
    EXPECT_EQ(StateOf(a, 0), Hash("Menu"));
    EXPECT_EQ(StateOf(a, 1), Hash("Music Off"));

    a.SetController(first);
    Step();
    EXPECT_EQ(StateOf(a), Hash("Start"));
    EXPECT_EQ(a.GetInteger("Level"), 4) << "parameters start again from their defaults";

    // Moves to Later first, so that the return to Start can only come from setting the same
    // controller again.
    a.SetTrigger("Go");
    Step();
    a.SetController(first);  // the same controller again still restarts
    Step();
    EXPECT_EQ(StateOf(a), Hash("Start"));
}

// Parameters are listed in the order the content gives them, and the index passed to GetParameter
// follows that order.
TEST_F(StateMachine, ParameterListHasNamesKindsHashesAndDefaults) {
    auto controller =
        LoadClean<AnimatorController>("a.controller.json", R"({"type": "AnimatorController",
        "parameters": [{"name": "Reflect Left", "kind": "Trigger"}, {"name": "Active", "kind": "Bool", "default": true},
                       {"name": "LoopTime", "kind": "Float", "default": 0.5}, {"name": "Stage", "kind": "Int", "default": 2}],
        "layers": [{"states": [{"name": "Idle"}]}]})");
    Animator& a = MakeAnimator(controller);
    ASSERT_EQ(a.parameterCount(), 4);
    struct Expected {
        const char* name;
        AnimatorControllerParameterType type;
    } expected[] = {{"Reflect Left", AnimatorControllerParameterType::Trigger},
                    {"Active", AnimatorControllerParameterType::Bool},
                    {"LoopTime", AnimatorControllerParameterType::Float},
                    {"Stage", AnimatorControllerParameterType::Int}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.GetParameter(i).name, expected[i].name);
        EXPECT_EQ(a.GetParameter(i).type, expected[i].type);
        EXPECT_EQ(a.GetParameter(i).nameHash, StringToHash(expected[i].name));
    }
    // The trigger has no default in the content and starts unset.
    EXPECT_FALSE(a.GetBool("Reflect Left"));
    EXPECT_TRUE(a.GetBool("Active"));
    EXPECT_FLOAT_EQ(a.GetFloat("LoopTime"), 0.5f);
    EXPECT_EQ(a.GetInteger("Stage"), 2);

    a.SetFloat("Active", 3);     // wrong kind: ignored
    a.SetBool("Missing", true);  // unknown: ignored
    // Neither ignored call disturbs the list, and Active keeps its authored default.
    EXPECT_TRUE(a.GetBool("Active"));
}

// Both animators share one controller and one clip, so the update mode is the only difference
// between them.
TEST_F(StateMachine, ScaledAnimatorsStopWithGameTimeUnscaledOnesDoNot) {
    Write("second.clip.json", SECOND_CLIP);
    auto controller =
        LoadClean<AnimatorController>("a.controller.json", R"({"type": "AnimatorController",
        "layers": [{"states": [{"name": "Loop", "clip": "second.clip.json", "loop": true}]}]})");
    Animator& scaled = MakeAnimator(controller, "Scaled");
    Animator& unscaled = MakeAnimator(controller, "Unscaled");
    unscaled.SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    // Both enter Loop at time 0 while game time still runs. The scaled one must then stay exactly
    // at 0.
    Step();
    Time::SetTimeScale(0);
    Run(0.5);
    EXPECT_FLOAT_EQ(scaled.GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    EXPECT_NEAR(unscaled.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5, 0.02);
    EXPECT_NEAR(unscaled.transform().localPosition().x, 0.5, 0.02);
    // The time scale is set through a static call and not on an animator, so the test puts it back
    // itself.
    Time::SetTimeScale(1);
}

TEST_F(StateMachine, AnimatorFromAPrefabReadsItsFields) {
    Write("second.clip.json", SECOND_CLIP);
    Write("a.controller.json", R"({"type": "AnimatorController",
        "layers": [{"states": [{"name": "Loop", "clip": "second.clip.json", "loop": true}]}]})");
    // Names the controller, which in turn names the clip, so the three files must exist before the
    // prefab is loaded.
    Write("menu.prefab.json", R"({"name": "Menu", "components": [
        {"type": "Animator", "controller": "a.controller.json", "updateMode": "UnscaledTime", "speed": 0.5}]})");
    std::vector<std::string> errors;
    auto prefab = eng().assets().LoadPrefab("menu.prefab.json", &errors);
    ASSERT_TRUE(prefab) << ::testing::PrintToString(errors);
    // The animator under test belongs to this copy, made from the prefab's root.
    GameObject& menu = Instantiate(prefab->root());
    auto* a = menu.GetComponent<Animator>();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->updateMode(), AnimatorUpdateMode::UnscaledTime);
    Step();
    Time::SetTimeScale(0);
    // With game time stopped, one second of unscaled time at speed 0.5 moves the one-second clip
    // to 0.5. A lost updateMode would leave it at 0, and a lost speed would take it to about 1.
    Run(1.0);
    Time::SetTimeScale(1);
    EXPECT_EQ(StateOf(*a), Hash("Loop"));
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5, 0.02)
        << "half speed, unscaled";
}

// ---- bad content ------------------------------------------------------------------------------

struct BadController {
    // Also becomes the test's suffix through the name generator below, so it must be unique in the
    // table and hold only characters GoogleTest allows in test names.
    const char* name;
    // Spliced into the controller's text as raw JSON, so it has to be a complete array.
    const char* layers;    // the "layers" value
    // Searched for as a substring, so a row can quote just the path and reason that matter to it.
    const char* mentions;  // part of the expected message
};

// Prints the short name alone in place of the whole JSON text.
void PrintTo(const BadController& c, std::ostream* os) {
    *os << c.name;
}

class BadControllers : public AnimTest, public ::testing::WithParamInterface<BadController> {};

// A fault in one part of a controller must give a single message and still return a usable
// controller. The surrounding text declares the trigger Go and the float Amount, so the rows can
// refer to a real parameter of the wrong kind.
TEST_P(BadControllers, NameFileAndFieldAndStillRun) {
    std::vector<std::string> errors;
    auto controller = Load<AnimatorController>(
        "bad.controller.json",
        std::string(
            R"({"type": "AnimatorController", "parameters": [{"name": "Go", "kind": "Trigger"},
            {"name": "Amount", "kind": "Float"}], "layers": )") +
            GetParam().layers + "}",
        errors);
    // Exactly one: a faulty part must not set off follow-up errors, such as a dropped condition
    // also being reported as a transition without conditions.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("bad.controller.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().mentions), std::string::npos) << errors[0];
    ASSERT_TRUE(controller);
    Animator& a = MakeAnimator(controller);
    // Gives a badly loaded transition its chance to fire. If the row with mode Greater on Go were
    // read as a plain trigger test, the animator would leave A.
    a.SetTrigger("Go");
    Run(0.1);
    // This also covers the row with a missing default state, where the layer falls back to its
    // first state.
    EXPECT_EQ(StateOf(a), Hash("A")) << "the faulty part is left out, the rest runs";
}

INSTANTIATE_TEST_SUITE_P(
    Content, BadControllers,
    ::testing::Values(
        BadController{
            "UnknownParameter",
            R"([{"states": [{"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "Gone"}]}]}, {"name": "B"}]}])",
            "layers[0].states[0].transitions[0].conditions[0]': no parameter named 'Gone'"},
        BadController{
            "UnknownState",
            R"([{"states": [{"name": "A", "transitions": [{"to": "Nowhere", "conditions": [{"parameter": "Go"}]}]}]}])",
            "no state named 'Nowhere'"},
        BadController{
            "ModeForAnotherKind",
            R"([{"states": [{"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "Go", "mode": "Greater"}]}]}, {"name": "B"}]}])",
            "does not fit the Trigger parameter 'Go'"},
        BadController{
            "UnknownBehaviour",
            R"([{"states": [{"name": "A", "behaviours": [{"type": "Conductor"}]}]}])",
            "layers[0].states[0].behaviours[0]': 'Conductor' is not a state behaviour type"},
        BadController{
            "BadBehaviourField",
            R"([{"states": [{"name": "A", "behaviours": [{"type": "Recording", "tag": 5}]}]}])",
            "Recording.tag"},
        BadController{
            "TransitionThatCanNeverFire",
            R"([{"states": [{"name": "A", "transitions": [{"to": "B"}]}, {"name": "B"}]}])",
            "needs conditions or an exit time"},
        BadController{"MissingDefaultState",
                      R"([{"defaultState": "Z", "states": [{"name": "A"}]}])",
                      "no state named 'Z'"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace

namespace {

// The same steps run twice with a new animator, once for each setting. Without the setting,
// disabling returns the state to Idle and Active to false. With it, Jumping and true are both
// kept.
TEST_F(StateMachine, DisablingRestartsUnlessTheStateIsKept) {
    auto controller =
        LoadClean<AnimatorController>("a.controller.json", R"({"type": "AnimatorController",
        "parameters": [{"name": "Jump", "kind": "Trigger"}, {"name": "Active", "kind": "Bool"}],
        "layers": [{"states": [
            {"name": "Idle", "transitions": [{"to": "Jumping", "conditions": [{"parameter": "Jump"}]}]},
            {"name": "Jumping"}]}]})");
    for (bool keep : {false, true}) {
        Animator& a = MakeAnimator(controller, keep ? "Kept" : "Pooled");
        a.SetKeepStateOnDisable(keep);
        Step();
        a.SetTrigger("Jump");
        // No transition tests Active, so it shows what happens to parameters apart from the state.
        a.SetBool("Active", true);
        Step();
        ASSERT_EQ(StateOf(a), Hash("Jumping"));

        a.gameObject().SetActive(false);  // back into its pool
        // A frame passes while the object is inactive, as it would for an object waiting in a
        // pool.
        Step();
        a.gameObject().SetActive(true);
        Step();
        EXPECT_EQ(StateOf(a), Hash(keep ? "Jumping" : "Idle")) << "keep " << keep;
        EXPECT_EQ(a.GetBool("Active"), keep) << "keep " << keep;
    }
}

// Shows its facing when enabled, as a rotatable block does; it sits before the animator.
class ShowsFacing : public Behaviour {
    RONDO_OBJECT(ShowsFacing, Behaviour)
public:
    void OnEnable() override {
        // The animator may not exist yet: in the test below this component is added first, and its
        // first enable finds none.
        if (auto* a = GetComponent<Animator>()) a->Play("Left", 0, 1);
    }
};

// Components are enabled in the order they were added, so the animator's own restart comes after
// the sibling's Play and must not wipe out the request.
TEST_F(StateMachine, PlayFromAnEarlierSiblingsOnEnableSurvivesTheAnimatorsOwnEnable) {
    auto controller =
        LoadClean<AnimatorController>("a.controller.json", R"({"type": "AnimatorController",
        "layers": [{"states": [{"name": "Up"}, {"name": "Left"}]}]})");
    auto& go = GameObject::Create("Block");
    go.AddComponent<ShowsFacing>();
    auto& a = go.AddComponent<Animator>();
    a.SetController(controller);
    Step();
    // Still the default, because the first OnEnable ran before there was an animator to play on.
    ASSERT_EQ(StateOf(a), Hash("Up"));
    go.SetActive(false);
    go.SetActive(true);  // ShowsFacing.OnEnable, then Animator.OnEnable
    Step();
    EXPECT_EQ(StateOf(a), Hash("Left"));
}

}  // namespace
