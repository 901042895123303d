// The animator once warm: advancing many animators through looping clips with transform,
// colour and event tracks, trigger-driven transitions with state behaviour callbacks, and
// curve evaluation. Every benchmark reports the heap allocations per iteration counted by the
// replaced global operator new; the claim is that all of them stay at 0.

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/anim/AnimationTargets.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include "AllocationCounter.h"

namespace {
std::atomic<long long>& allocations = benchsupport::allocations;
using benchsupport::ReportAllocations;
}  // namespace

namespace {

using namespace engine;

// Stands in for a sprite renderer and a component with a named operation.
class Lamp : public Behaviour, public IAnimatedColor {
    RONDO_OBJECT(Lamp, Behaviour)
public:
    Color color;
    int ticks = 0;
    void Tick() { ++ticks; }
    Color GetAnimatedColor() const override { return color; }
    void SetAnimatedColor(const Color& c) override { color = c; }
    static void Reflect(TypeBuilder& t) { t.Operation("Tick", &Lamp::Tick); }
};

class Counter : public StateMachineBehaviour {
    RONDO_OBJECT(Counter, StateMachineBehaviour)
public:
    int calls = 0;
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { ++calls; }
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { ++calls; }
    void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { ++calls; }
};

std::shared_ptr<AnimationClip> PulseClip() {
    auto clip = std::make_shared<AnimationClip>();
    AnimationTrack move;
    move.path = "Body";
    move.property = AnimatedProperty::Position;
    move.channels[0] = AnimationCurve({{0, 0}, {0.25f, 0.4f}, {0.5f, 0}, {0.75f, -0.4f}, {1, 0}});
    move.channels[1] = AnimationCurve::EaseInOut(0, 0, 1, 1);
    clip->AddTrack(move);
    AnimationTrack turn;
    turn.property = AnimatedProperty::Rotation;
    turn.channels[2] = AnimationCurve::Linear(0, 0, 1, 90);
    clip->AddTrack(turn);
    AnimationTrack tint;
    tint.path = "Body";
    tint.property = AnimatedProperty::Color;
    tint.channels[3] = AnimationCurve::Linear(0, 1, 1, 0);
    clip->AddTrack(tint);
    clip->AddEvent({0.5f, "Tick", {}});
    clip->SetLength(1);
    return clip;
}

// Two looping states that swap on the trigger "Flip", each with a counting behaviour.
std::shared_ptr<AnimatorController> FlipController() {
    auto c = std::make_shared<AnimatorController>();
    int flip = c->AddParameter("Flip", AnimatorControllerParameterType::Trigger);
    c->AddLayer("Base Layer");
    auto clip = PulseClip();
    for (const char* name : {"A", "B"}) {
        AnimatorState& s = c->AddState(0, name, clip);
        s.loop = true;
        s.behaviours.push_back(std::make_shared<Counter>());
    }
    for (int i = 0; i < 2; ++i) {
        AnimatorStateTransition t;
        t.destination = 1 - i;
        t.conditions.push_back({AnimatorConditionMode::If, flip, 0});
        c->layers[0].states[static_cast<size_t>(i)].transitions.push_back(t);
    }
    return c;
}

class World {
public:
    World() : _engine(Options()) {
        std::string error;
        _engine.Initialize(error);
        engine::SceneManager::CreateScene("Bench");
        Debug::SetQuiet(true);
    }
    std::vector<Animator*> MakeAnimators(int count,
                                         const std::shared_ptr<AnimatorController>& controller) {
        std::vector<Animator*> out;
        for (int i = 0; i < count; ++i) {
            auto& go = GameObject::Create("Piece");
            auto& body = GameObject::Create("Body");
            body.transform().SetParent(&go.transform());
            body.AddComponent<Lamp>();
            go.AddComponent<Lamp>();
            auto& a = go.AddComponent<Animator>();
            a.SetController(controller);
            out.push_back(&a);
        }
        return out;
    }
    AnimatorSystem& system() { return AnimatorSystem::Of(_engine); }
    Engine& engine() { return _engine; }

private:
    static EngineOptions Options() {
        EngineOptions o;
        o.installModules = false;
        return o;
    }
    Engine _engine;
};

// One frame of the animator system: every animator samples three tracks, passes its event
// twice a second and calls its state behaviour.
void BM_AnimatorFrame(benchmark::State& state) {
    World world;
    auto animators = world.MakeAnimators(static_cast<int>(state.range(0)), FlipController());
    for (int i = 0; i < 120; ++i)
        world.engine().Frame(1.0 / 60);  // warm: entered, bound, events passed
    long long before = allocations.load();
    for (auto _ : state) world.engine().Frame(1.0 / 60);
    ReportAllocations(state, before);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}
BENCHMARK(BM_AnimatorFrame)->Arg(1)->Arg(256);

// A trigger and a transition on every animator in every frame: exit and enter callbacks,
// trigger consumption and the entry sample of the new state.
void BM_AnimatorTransitionEveryFrame(benchmark::State& state) {
    World world;
    auto animators = world.MakeAnimators(static_cast<int>(state.range(0)), FlipController());
    const int flip = Animator::StringToHash("Flip");
    auto frame = [&] {
        for (Animator* a : animators) a->SetTrigger(flip);
        world.engine().Frame(1.0 / 60);
    };
    for (int i = 0; i < 10; ++i) frame();
    long long before = allocations.load();
    for (auto _ : state) frame();
    ReportAllocations(state, before);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}
BENCHMARK(BM_AnimatorTransitionEveryFrame)->Arg(256);

// One value of an authored eight-key curve, as a bounce or a rise asks each step.
void BM_CurveEvaluate(benchmark::State& state) {
    AnimationCurve curve;
    for (int i = 0; i < 8; ++i)
        curve.AddKey(Keyframe(0.125f * static_cast<float>(i), static_cast<float>(i % 3), 1, -1));
    float t = 0;
    long long before = allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.Evaluate(t));
        t = t > 1.1f ? -0.1f : t + 0.0137f;
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_CurveEvaluate);

}  // namespace

BENCHMARK_MAIN();
