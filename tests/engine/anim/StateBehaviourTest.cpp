// State behaviours: made from the controller's content once per animator and state (or layer),
// called on enter, update and exit with the layer index, exit of the leaving state first.

#include "AnimTestSupport.h"

using namespace engine;
using animtest::AnimTest;
using animtest::Log;
using animtest::Recording;

namespace {

// The two layers let the tests tell index 0 from index 1 in the log, and the tags identify the
// instances. GetBehaviours<Recording>() yields wind, sequencer, intro, calm from this text, with a
// layer's own behaviour ahead of its states'. The tests index into that order, so moving an entry
// here breaks them.
const char* MUSIC_CONTROLLER = R"({"type": "AnimatorController",
    "parameters": [{"name": "Music Calm", "kind": "Trigger"}],
    "layers": [
        {"name": "Ambience", "states": [{"name": "Wind", "behaviours": [{"type": "Recording", "tag": "wind"}]}]},
        {"name": "Music", "behaviours": [{"type": "Recording", "tag": "sequencer"}], "states": [
            {"name": "Intro", "behaviours": [{"type": "Recording", "tag": "intro"}],
             "transitions": [{"to": "Calm", "conditions": [{"parameter": "Music Calm"}]}]},
            {"name": "Calm", "behaviours": [{"type": "Recording", "tag": "calm"}, {"type": "SourceAdder"}]}]}]})";

class StateBehaviours : public AnimTest {};

TEST_F(StateBehaviours, ExitRunsBeforeEnterAndBothReceiveTheLayerIndex) {
    Animator& a =
        MakeAnimator(LoadClean<AnimatorController>("music.controller.json", MUSIC_CONTROLLER));
    // The first update only enters the default states, which are the first ones listed because no
    // defaultState is given.
    Step();
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"wind.enter@0", "sequencer.enter@1", "intro.enter@1"}))
        << "the layer's behaviour hears every state of its layer, before the state's own";
    // Without this the next comparison would also see the three enter entries from the first step.
    Log().clear();

    a.SetTrigger("Music Calm");
    Step();
    // Wind is absent because only the Music layer changed state. Within exit and within enter, the
    // layer's behaviour comes before the state's own.
    EXPECT_EQ(Log(), (std::vector<std::string>{"sequencer.exit@1", "intro.exit@1",
                                               "sequencer.enter@1", "calm.enter@1"}));

    auto recordings = a.GetBehaviours<Recording>();
    ASSERT_EQ(recordings.size(), 4u);
    EXPECT_EQ(recordings[0]->tag, "wind");
    EXPECT_EQ(recordings[0]->updates, 1) << "update runs in every frame after the one that entered";
    EXPECT_EQ(recordings[0]->lastAnimator, &a);
}

TEST_F(StateBehaviours, EachAnimatorHasItsOwnInstancesMadeFromContent) {
    auto controller = LoadClean<AnimatorController>("music.controller.json", MUSIC_CONTROLLER);
    Animator& first = MakeAnimator(controller, "First");
    Animator& second = MakeAnimator(controller, "Second");
    auto mine = first.GetBehaviours<Recording>();
    auto theirs = second.GetBehaviours<Recording>();
    ASSERT_EQ(mine.size(), 4u);
    ASSERT_EQ(theirs.size(), 4u);
    for (size_t i = 0; i < mine.size(); ++i) {
        EXPECT_NE(mine[i], theirs[i]);
        EXPECT_EQ(mine[i]->tag, theirs[i]->tag);
        // Only the wind prototype is compared here, against the four instances in turn.
        EXPECT_NE(mine[i], controller->layers[0].states[0].behaviours[0].get())
            << "never the prototype";
    }
    EXPECT_EQ(mine[3]->tag, "calm");

    Step();
    first.SetTrigger("Music Calm");
    // Intro still gets its update in the step that leaves it, so its count is 1. The sequencer
    // counts once in this step and once in the next, which makes 2, with no extra update for
    // entering Calm.
    Step();
    Step();
    ASSERT_EQ(mine[2]->tag, "intro");
    EXPECT_EQ(mine[2]->updates, 1);
    EXPECT_EQ(theirs[2]->updates, 2) << "the other animator's instance is untouched";
    EXPECT_EQ(mine[1]->updates, 2) << "the layer's behaviour updates in whatever state";
    EXPECT_EQ(first.GetBehaviours<Recording>(), mine)
        << "the same instances for the animator's whole life";
}

// Calm's SourceAdder adds a component to the object whose animator is calling it, so the object's
// component list grows in the middle of an update.
TEST_F(StateBehaviours, CallbackMayAddComponentsToTheAnimatedObject) {
    Animator& a =
        MakeAnimator(LoadClean<AnimatorController>("music.controller.json", MUSIC_CONTROLLER));
    Step();
    a.SetTrigger("Music Calm");
    Step();
    auto adders = a.GetBehaviours<animtest::SourceAdder>();
    ASSERT_EQ(adders.size(), 1u);
    ASSERT_TRUE(adders[0]->added);
    EXPECT_EQ(&adders[0]->added->gameObject(), &a.gameObject());
    EXPECT_TRUE(adders[0]->added->isActiveAndEnabled());
    // Further frames show that the animator keeps running after the list has grown under it.
    Run(0.2);
    EXPECT_EQ(StateOf(a, 1), Hash("Calm"));
}

// A behaviour that swaps its animator's controller from inside a callback.
class Swapper : public StateMachineBehaviour {
    RONDO_OBJECT(Swapper, StateMachineBehaviour)
public:
    // Being reflected, this can be given in content as a controller's file name or set directly in
    // code.
    std::shared_ptr<AnimatorController> next;
    static void Reflect(TypeBuilder& t) { t.Field("next", &Swapper::next); }
    // Called while the animator is still walking its layers, so the swap must not replace what
    // that walk is using.
    void OnStateEnter(Animator& a, const AnimatorStateInfo&, int) override {
        a.SetController(next);
    }
};
RONDO_REGISTER(Swapper);

TEST_F(StateBehaviours, ControllerSwappedFromACallbackTakesOverAfterTheUpdate) {
    // Written first because the start controller's "next" field refers to this file by name.
    Write("music.controller.json", MUSIC_CONTROLLER);
    auto start =
        LoadClean<AnimatorController>("start.controller.json", R"({"type": "AnimatorController",
        "layers": [{"states": [{"name": "Boot", "behaviours": [{"type": "Swapper", "next": "music.controller.json"}]}]},
                   {"states": [{"name": "Other", "behaviours": [{"type": "Recording", "tag": "other"}]}]}]})");
    Animator& a = MakeAnimator(start);
    Step();
    // Boot swaps while layer 0 is entered, yet layer 1 of the old controller is still entered
    // afterwards.
    EXPECT_EQ(Log(), (std::vector<std::string>{"other.enter@1"}))
        << "the update that swapped still finished";
    Step();
    EXPECT_EQ(a.controller()->path(), "music.controller.json");
    EXPECT_EQ(StateOf(a, 1), Hash("Intro"));
}

}  // namespace

namespace {

// Only the animator holds the controller that a callback swaps away: the update that is
// still walking its layers must not lose it.
TEST_F(StateBehaviours, SwapFromACallbackKeepsTheOldControllerUntilTheUpdateEnds) {
    auto next = std::make_shared<AnimatorController>();
    next->AddLayer("Base Layer");
    next->AddState(0, "Next");
    auto first = std::make_shared<AnimatorController>();
    for (const char* layer : {"Swap", "After"}) {
        first->AddLayer(layer);
        auto recording = std::make_shared<Recording>();
        recording->tag = layer;
        // The new layer's index is the size minus one: 0 for Swap, then 1 for After.
        first->AddState(static_cast<int>(first->layers.size()) - 1, "Only")
            .behaviours.push_back(recording);
    }
    auto swapper = std::make_shared<Swapper>();
    swapper->next = next;
    // Placed after the Recording in the same state, so Swap.enter@0 is logged before the swap is
    // requested.
    first->layers[0].states[0].behaviours.push_back(swapper);

    Animator& a = MakeAnimator(first);
    // Drops the test's own reference. If the swap released the old controller at once, the walk
    // would go on to the After layer of a destroyed object.
    first.reset();
    Step();
    EXPECT_EQ(Log(), (std::vector<std::string>{"Swap.enter@0", "After.enter@1"}));
    Step();
    EXPECT_EQ(a.controller(), next);
    EXPECT_EQ(StateOf(a), Hash("Next"));
}

}  // namespace
