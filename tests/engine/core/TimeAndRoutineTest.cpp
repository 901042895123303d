// Fixed steps against frame deltas and time scales, and every kind of routine wait.

#include <cmath>

#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using namespace engine;
using coretest::Recorder;

namespace {

// One run of frames and what must come of it: deltas are frame lengths in seconds before maxDelta
// and timeScale are applied.
struct StepCase {
    const char* name;
    std::vector<double> deltas;
    double timeScale;
    double maxDelta;
    int expectedSteps;
    double expectedTime;
};

// The counts follow from a step of 0.02 s of scaled time. Sixty frames of 1/60 s make 1.0 s and 50
// steps; ten of 0.04 s at half speed make 0.2 s and 10 steps. Five of 0.005 s reach 0.025 s, which
// is one step with 0.005 s left over. The last row cuts 2.0 s down to 0.1 s, so 5 steps.
const StepCase STEP_CASES[] = {
    {"SixtyFramesOfASixtieth", std::vector<double>(60, 1.0 / 60), 1, 1.0 / 3, 50, 1.0},
    {"ShortFramesAccumulate", {0.005, 0.005, 0.005, 0.005, 0.005}, 1, 1.0 / 3, 1, 0.025},
    {"OneLongFrameCatchesUp", {0.1}, 1, 1.0 / 3, 5, 0.1},
    {"HalfSpeed", std::vector<double>(10, 0.04), 0.5, 1.0 / 3, 10, 0.2},
    {"DoubleSpeed", std::vector<double>(10, 0.01), 2, 1.0 / 3, 10, 0.2},
    {"PausedRunsNoSteps", std::vector<double>(10, 0.05), 0, 1.0 / 3, 0, 0.0},
    {"FrameDeltaIsClamped", {2.0}, 1, 0.1, 5, 0.1},
};

// GoogleTest finds this by argument type and prints the case name instead of the raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class FixedSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedSteps, CountForFrameDeltasAndTimeScale) {
    Engine e(testsupport::TestOptions());
    std::string error;
    ASSERT_TRUE(e.Initialize(error));
    // New objects go into the active scene, so one has to exist first.
    engine::SceneManager::CreateScene("T");
    auto& r = GameObject::Create("R").AddComponent<Recorder>();
    Time::SetTimeScale(GetParam().timeScale);
    Time::SetMaximumDeltaTime(GetParam().maxDelta);
    for (double d : GetParam().deltas) e.Frame(d);
    EXPECT_EQ(r.fixedSteps, GetParam().expectedSteps);
    EXPECT_NEAR(Time::time(), GetParam().expectedTime, 1e-9);
    // A fixed step may not run ahead of the frame clock; the margin covers rounding from adding up
    // many deltas.
    EXPECT_LE(Time::fixedTime(), Time::time() + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Table, FixedSteps, ::testing::ValuesIn(STEP_CASES),
                         [](const auto& p) { return std::string(p.param.name); });

// Notes the DSP instant each fixed step and each frame read.
class DspReader : public Behaviour {
    RONDO_OBJECT(DspReader, Behaviour)
public:
    std::vector<std::pair<double, double>> steps;   // (fixed time, DSP instant)
    std::vector<std::pair<double, double>> frames;  // (unscaled time, DSP instant)
    void FixedUpdate() override { steps.push_back({Time::fixedTime(), Time::dspTime()}); }
    void Update() override { frames.push_back({Time::unscaledTime(), Time::dspTime()}); }
};

// Headless, every step reads the instant of its own fixed time, whatever the frame length (a
// long frame included); a frame reads what the mixer has reached, the end of the last frame. A
// pause shifts both clocks apart by its length and no step is left behind.
TEST(DspInstants, EachFixedStepReadsItsOwnInstantAtAnyFrameLength) {
    for (double fps : {30.0, 45.0, 60.0, 144.0}) {
        Engine e(testsupport::TestOptions());
        std::string error;
        ASSERT_TRUE(e.Initialize(error));
        engine::SceneManager::CreateScene("T");
        auto& r = GameObject::Create("R").AddComponent<DspReader>();
        // At 60 fps the frame with i = 30 lasts 0.1 s instead of 1/60 s, so about five fixed steps
        // fall into one frame.
        for (int i = 0; i < fps; ++i) e.Frame(i == fps / 2 ? 0.1 : 1.0 / fps);
        const double pausedAt = Time::time();
        Time::SetTimeScale(0);
        for (int i = 0; i < 10; ++i) e.Frame(1.0 / fps);
        Time::SetTimeScale(1);
        for (int i = 0; i < 10; ++i) e.Frame(1.0 / fps);
        // Guards the loop below, which would pass on an empty list.
        ASSERT_GT(r.steps.size(), 50u) << fps;
        // Ten frames at time scale 0 move the DSP clock but not the fixed time; at 60 fps that is
        // 10/60, about 0.167 s, by which the later steps read ahead.
        const double pause = 10 / fps;
        for (auto [fixed, dsp] : r.steps) {
            // The margin keeps a step that falls right on the moment of the pause on the earlier
            // side.
            const double shift = fixed > pausedAt + 1e-9 ? pause : 0;
            EXPECT_NEAR(dsp, fixed + shift, 1e-9) << fps << " fps, step at " << fixed;
        }
        // The mixer starts at 0, and then each frame must read the unscaled time of the frame
        // before it. Half a sample at 48000 per second is allowed, as the mixer stops on whole
        // samples.
        double previous = 0;
        for (auto [unscaled, dsp] : r.frames) {
            EXPECT_NEAR(dsp, previous, 0.5 / 48000)
                << fps << " fps: the mixer's start of the frame";
            EXPECT_DOUBLE_EQ(dsp * 48000, std::round(dsp * 48000)) << "on the sample grid";
            previous = unscaled;
        }
    }
}

class Waiter : public Behaviour {
    RONDO_OBJECT(Waiter, Behaviour)
public:
    std::vector<std::string> log;
    bool flag = false;
    // The frame number in each entry is what the tests compare, so a wait that ends one frame
    // early or late fails.
    void Note(const std::string& what) {
        log.push_back(what + "@" + std::to_string(Time::frameCount()));
    }
};

class Countdown final : public CustomYieldInstruction {
public:
    explicit Countdown(int n) : left(n) {}
    // Each check uses up one count: with 2 the first leaves 1 and waits, the second leaves 0 and
    // lets the routine go on. The method is const, hence the mutable counter.
    bool keepWaiting() const override { return --left > 0; }
    mutable int left;
};

Routine Inner(Waiter& w) {
    w.Note("inner");
    co_await NextFrame();
    w.Note("inner done");
}

Routine Everything(Waiter& w) {
    w.Note("start");
    co_await NextFrame();
    w.Note("frame");
    co_await WaitForSeconds(0.1);
    w.Note("scaled");
    co_await WaitForSecondsRealtime(0.05);
    w.Note("real");
    co_await WaitUntil([&w] { return w.flag; });
    w.Note("condition");
    co_await Countdown(2);
    w.Note("custom");
    co_await Inner(w);
    w.Note("after inner");
}

class Routines : public testsupport::EngineTest {};

TEST_F(Routines, EachWaitResumesAtItsFrame) {
    auto& w = GameObject::Create("W").AddComponent<Waiter>();
    w.StartRoutine(Everything(w));
    EXPECT_EQ(w.log, (std::vector<std::string>{"start@0"})) << "runs at once up to its first wait";
    // Twelve frames pass with the flag down, so the routine is held at WaitUntil from frame 10 on.
    for (int i = 0; i < 12; ++i) Step();
    w.flag = true;
    for (int i = 0; i < 5; ++i) Step();
    // 0.1 s from frame 1 is frame 7; 0.05 s real from frame 7 is frame 10; the flag is seen in
    // frame 13; the countdown needs two checks; the inner routine takes one frame.
    EXPECT_EQ(w.log, (std::vector<std::string>{"start@0", "frame@1", "scaled@7", "real@10",
                                               "condition@13", "custom@14", "inner@14",
                                               "inner done@15", "after inner@15"}));
}

Routine Forever(Waiter& w) {
    for (;;) {
        w.Note("tick");
        co_await NextFrame();
    }
}

TEST_F(Routines, StopWhenTheirObjectIsDestroyedOrDeactivated) {
    auto& go = GameObject::Create("W");
    auto& w = go.AddComponent<Waiter>();
    w.StartRoutine(Forever(w));
    Step();
    go.SetActive(false);
    Step();
    Step();
    // One tick when started and one in the first step; the two steps after deactivation add none.
    EXPECT_EQ(w.log.size(), 2u);

    go.SetActive(true);
    auto handle = w.StartRoutine(Forever(w));
    EXPECT_TRUE(handle.running());
    // go and w may not be used after this; the handle may, and is asked once two frames have
    // passed.
    Destroy(&go);
    Step();
    Step();
    EXPECT_FALSE(handle.running());
}

Routine ScaledWait(Waiter& w) {
    co_await WaitForSeconds(0.05);
    w.Note("scaled");
}
Routine RealWait(Waiter& w) {
    co_await WaitForSecondsRealtime(0.05);
    w.Note("real");
}

TEST_F(Routines, RealTimeWaitsIgnoreTheTimeScale) {
    auto& w = GameObject::Create("W").AddComponent<Waiter>();
    Time::SetTimeScale(0);
    w.StartRoutine(ScaledWait(w));
    w.StartRoutine(RealWait(w));
    for (int i = 0; i < 10; ++i) Step();
    // Three frames of 1/60 s make 0.05 s of real time, while scaled time stands still and
    // ScaledWait does not get to its note.
    EXPECT_EQ(w.log, (std::vector<std::string>{"real@3"}));
}

Routine LoadThen(Waiter& w) {
    auto op = SceneManager::LoadSceneAsync("Meta");
    co_await op;
    w.Note(SceneManager::GetSceneByName("Meta").isLoaded() ? "loaded" : "missing");
}

TEST(RoutinesAndScenes, AwaitAnAsynchronousLoad) {
    Engine e(testsupport::TestOptions(false, RONDO_FIXTURES_DIR "/content"));
    std::string error;
    ASSERT_TRUE(e.Initialize(error));
    engine::SceneManager::CreateScene("Holder");
    auto& w = GameObject::Create("W").AddComponent<Waiter>();
    w.StartRoutine(LoadThen(w));
    // The load begins inside StartRoutine in frame 0; one frame completes it and resumes the
    // routine in that same frame.
    e.Frame(1.0 / 60);
    EXPECT_EQ(w.log, (std::vector<std::string>{"loaded@1"}));
}

}  // namespace
