// The music sequencer on a real animator and the headless mixer: every kind of hand-over lands
// on the DSP frame its grid gives, read from the trace and from the rendered WAV; bar offsets,
// outros, instant starts, the off state, trigger resets and the unsupported transition type.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <sndfile.h>

#include "../audio/SoundTestSupport.h"
#include "Game/Audio/InitializedBehavior.h"
#include "Game/Audio/MusicOff.h"
#include "Game/Audio/MusicPartNamed.h"
#include "Game/Audio/MusicSection.h"
#include "Game/Audio/MusicSequencer.h"
#include "Game/Timing/RhythmConfig.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Content.h"
#include "engine/core/DspClock.h"
#include "support/EngineFixture.h"

using engine::GameObject;
namespace fs = std::filesystem;

namespace {

// Turns the times in the tests into DSP frames and clip lengths. TriggerAt compares the engine's
// clock with it, so it has to be the rate the clock runs at.
constexpr int RATE = 48000;

// Layer "Music": Silence (default, no part), A, B and C, and Off (silent section + MusicOff);
// any-state transitions on "Music <state>". Each part is a constant mono clip, so the rendered
// output says which part sounds: A +0.1, B -0.2, C +0.05 (after the group's gain).
const char* CONTROLLER = R"({"type": "AnimatorController",
  "parameters": [{"name": "Music A", "kind": "Trigger"}, {"name": "Music B", "kind": "Trigger"},
                 {"name": "Music C", "kind": "Trigger"}, {"name": "Music Off", "kind": "Trigger"}],
  "layers": [{"name": "Music", "defaultState": "Silence",
    "behaviours": [{"type": "MusicSequencer", "audioGroup": "Main.mixer.json#Music",
                    "metronome": {"bpm": 120, "beatsPerBar": 4}}],
    "states": [{"name": "Silence", "behaviours": [{"type": "MusicSection"}]},
               {"name": "A", "behaviours": [{"type": "MusicSection"}]},
               {"name": "B", "behaviours": [{"type": "MusicSection"}]},
               {"name": "C", "behaviours": [{"type": "MusicSection"}]},
               {"name": "Off", "behaviours": [{"type": "MusicSection"}, {"type": "MusicOff"}]}],
    "anyStateTransitions": [
      {"to": "A", "canTransitionToSelf": false, "conditions": [{"parameter": "Music A", "mode": "If"}]},
      {"to": "B", "canTransitionToSelf": false, "conditions": [{"parameter": "Music B", "mode": "If"}]},
      {"to": "C", "canTransitionToSelf": false, "conditions": [{"parameter": "Music C", "mode": "If"}]},
      {"to": "Off", "canTransitionToSelf": false, "conditions": [{"parameter": "Music Off", "mode": "If"}]}]}]})";

// With bpm left at 0 the tests expect the layer to keep its 120. The clip's value is constant, so
// its sign and size in the output identify the part.
std::shared_ptr<MusicPartNamed> Part(const char* name, double seconds, float value, float bpm = 0) {
    auto part = std::make_shared<MusicPartNamed>();
    part->partName = name;
    part->bpm = bpm;
    part->audioClip = soundtest::Clip(static_cast<int>(std::lround(seconds * RATE)), value, name);
    return part;
}

// Keeps the left channel, indexed by DSP frame from the start of the run. A frame outside the
// recording reads as 0, like silence, so an unreadable WAV fails the checks that expect sound.
struct Stereo {
    std::vector<float> left;
    float at(int64_t frame) const {
        return frame >= 0 && frame < static_cast<int64_t>(left.size())
                   ? left[static_cast<size_t>(frame)]
                   : 0.0f;
    }
};

// A test edits the prototype sections, makes the animator, sets triggers at chosen times and then
// calls Finish, in that order. Checks on the live sequencer and sections have to come before
// Finish, which destroys the engine they belong to.
class MusicSequencerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        dir_ = testsupport::PerTestPath("music-content");
        // Clears what an interrupted earlier run may have left, so an old WAV or trace cannot be
        // read as this run's.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The controller names its group as "Main.mixer.json#Music", which is looked up in the
        // test's own content directory.
        fs::copy_file(fs::path(RONDO_CONTENT_DIR) / "audio/Main.mixer.json",
                      dir_ / "Main.mixer.json");
        std::ofstream(dir_ / "Music.controller.json") << CONTROLLER;
        wav_ = (dir_ / "out.wav").string();
        trace_ = (dir_ / "trace.jsonl").string();
        auto o = testsupport::TestOptions(false, dir_.string());
        o.wavFile = wav_;
        o.traceFile = trace_;
        Start(o);
        // Added before an animator exists, so that the sections find a mixer to play on.
        eng().AddSystem<engine::AudioSystem>(eng());
        std::vector<std::string> errors;
        controller_ =
            eng().assets().Load<engine::AnimatorController>("Music.controller.json", &errors);
        ASSERT_TRUE(controller_);
        ASSERT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    }
    void TearDown() override {
        engine_.reset();
        fs::remove_all(dir_);
    }

    // The prototype section of a state; edit before the animator is made.
    MusicSection& Section(const char* state) {
        // Relies on MusicSection being the first behaviour of each state in CONTROLLER. In another
        // order the reference cast would throw.
        for (auto& layer : controller_->layers)
            for (auto& s : layer.states)
                if (s.name == state) return dynamic_cast<MusicSection&>(*s.behaviours.front());
        throw std::runtime_error("no state");
    }
    engine::Animator& MakeAnimator() {
        auto& go = GameObject::Create("Music State Machine");
        animator_ = &go.AddComponent<engine::Animator>();
        animator_->SetController(controller_);
        return *animator_;
    }
    // Frames of 1/60 s until unscaled time `t`, then the trigger, seen by the next frame's
    // animator update while the DSP clock reads exactly t.
    void TriggerAt(double t, const char* trigger) {
        // The times used are whole multiples of 1/60 s, so the clock can land on them: 3.3 s is
        // 198 frames of 800 samples, 158400 in all. A failed assertion here leaves this helper but
        // not the calling test.
        RunUntil(t);
        ASSERT_EQ(engine::DspClock::frames(), std::llround(t * RATE));
        animator_->SetTrigger(trigger);
        Step();
    }
    // The layer has a single sequencer, and the animator owns it, so MakeAnimator has to come
    // first.
    MusicSequencer& Sequencer() { return *animator_->GetBehaviours<MusicSequencer>().front(); }
    // Finds the animator's own copy of a section, as opposed to the prototype. The position in the
    // list stands for the state, so the names must follow the order of the states in CONTROLLER.
    // MusicOff is not a MusicSection and does not shift the count. An unknown name would index
    // past the end.
    MusicSection& Live(const char* state) {
        int n = 0;
        const char* names[] = {"Silence", "A", "B", "C", "Off"};
        for (const char* name : names) {
            if (std::string(name) == state) break;
            ++n;
        }
        return *animator_->GetBehaviours<MusicSection>()[static_cast<size_t>(n)];
    }

    // Ends the run and reads the left channel of the WAV and the music and voice trace lines.
    Stereo Finish() {
        // Destroying the engine finishes the WAV and the trace, so both are read after this.
        engine_.reset();
        SF_INFO info{};
        SNDFILE* f = sf_open(wav_.c_str(), SFM_READ, &info);
        Stereo out;
        if (!f) return out;
        std::vector<float> all(static_cast<size_t>(info.frames * info.channels));
        sf_readf_float(f, all.data(), info.frames);
        sf_close(f);
        // The samples are interleaved in pairs, so a step of 2 picks the left one. This expects a
        // two-channel file.
        for (size_t i = 0; i < all.size(); i += 2) out.left.push_back(all[i]);
        std::ifstream in(trace_);
        for (std::string line; std::getline(in, line);) {
            auto j = engine::Json::parse(line);
            if (j["kind"] == "music") music_.push_back(j);
            if (j["kind"] == "voice") voices_.push_back(j);
        }
        return out;
    }
    // Returns the first match in the trace, so a part that starts twice reports its first start.
    // The -100 for no match equals no expected time.
    double MusicClock(const std::string& section, const std::string& event) const {
        for (auto& j : music_)
            if (j["section"] == section && j["event"] == event) return j["clock"].get<double>();
        return -100;
    }
    // The frame at which the mixer began the clip, or -1 if it did not sound, which the test of
    // the off state uses as its proof.
    int64_t VoiceFrame(const std::string& clip) const {
        for (auto& j : voices_)
            if (j["clip"] == clip) return j["frame"].get<int64_t>();
        return -1;
    }

    fs::path dir_;
    std::string wav_, trace_;
    std::shared_ptr<engine::AnimatorController> controller_;
    engine::Animator* animator_ = nullptr;
    std::vector<engine::Json> music_, voices_;
};

struct HandOver {
    const char* name;
    MusicSection::TransitionType transition;
    // Counted in beats for Beat and in bars for Bar. The rows with End and Instantly pass 1.
    int grid;
    bool loop;
    double clipSeconds;
    double triggerAt;  // "Music B" set at this DSP time; A started at 2.0
    double expected;   // DSP time at which A stops and B starts
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of HandOver.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const HandOver& c, std::ostream* os) {
    *os << c.name;
}

class HandOverTest : public MusicSequencerTest, public ::testing::WithParamInterface<HandOver> {};

// Checks one hand-over at three levels: the clock the music trace reports, the frame at which the
// mixer starts the voice, and the samples in the WAV. A is positive and B negative, so the change
// of sign marks the frame where B comes in.
TEST_P(HandOverTest, LandsOnTheFrameOfItsGrid) {
    const HandOver& c = GetParam();
    MusicSection& a = Section("A");
    a.section = Part("A", c.clipSeconds, 0.1f);
    a.transition = c.transition;
    a.transitionGrid = c.grid;
    a.loop = c.loop;
    Section("B").section = Part("B", 8, -0.2f);
    MakeAnimator();
    // Bars last 2 s at 120 bpm in 4/4 and count from 0 here, so a trigger at 0.5 waits for 2.0.
    TriggerAt(0.5, "Music A");  // Silence leaves on its bar grid: A starts at 2.0
    EXPECT_DOUBLE_EQ(Sequencer().nextLoopClock, 2.0);
    TriggerAt(c.triggerAt, "Music B");
    EXPECT_DOUBLE_EQ(Sequencer().nextLoopClock, c.expected) << c.name;
    // Half a second more than needed, so that the last sample checked, a quarter of a second after
    // the hand-over, has been rendered.
    RunUntil(c.expected + 0.5);
    const Stereo out = Finish();

    EXPECT_DOUBLE_EQ(MusicClock("A", "start"), 2.0);
    EXPECT_DOUBLE_EQ(MusicClock("A", "stop"), c.expected);
    EXPECT_DOUBLE_EQ(MusicClock("B", "start"), c.expected);
    const int64_t handOver = std::llround(c.expected * RATE);
    EXPECT_EQ(VoiceFrame("A"), 2 * RATE);
    EXPECT_EQ(VoiceFrame("B"), handOver);
    EXPECT_EQ(out.at(2 * RATE - 1), 0.0f);
    EXPECT_GT(out.at(2 * RATE), 0.0f) << "A from its first frame";
    EXPECT_GT(out.at(handOver - 1), 0.0f) << "A up to the frame before";
    EXPECT_LT(out.at(handOver), 0.0f) << "B alone from the hand-over frame, A gone";
    EXPECT_LT(out.at(handOver + RATE / 4), 0.0f);
}

using T = MusicSection::TransitionType;
INSTANTIATE_TEST_SUITE_P(
    Grid, HandOverTest,
    ::testing::Values(HandOver{"Beat", T::Beat, 1, true, 8, 3.3, 3.5},
                      HandOver{"BeatsOfABar", T::Beat, 4, true, 8, 3.3, 4.0},
                      HandOver{"Bar", T::Bar, 1, true, 8, 3.3, 4.0},
                      HandOver{"TwoBarsFirstBar", T::Bar, 2, true, 8, 3.3, 6.0},
                      HandOver{"TwoBarsSecondBar", T::Bar, 2, true, 8, 4.5, 6.0},
                      HandOver{"TwoBarsSecondPhrase", T::Bar, 2, true, 8, 6.5, 10.0},
                      HandOver{"EndOfClip", T::End, 1, false, 3, 3.3, 5.0},
                      HandOver{"EndOfThisPassOfALoop", T::End, 1, true, 3, 6.1, 8.0},
                      HandOver{"Instantly", T::Instantly, 1, true, 8, 3.3, 3.3}),
    [](const auto& p) { return std::string(p.param.name); });

// A part made at another tempo retimes the layer on the hand-over frame: A (120 bpm) plays
// from 2.0; B (100 bpm, bars of 2.4 s) starts on A's next bar, 4.0, and from there the layer
// counts B's bars, so C (120 bpm again) starts on B's bar after 5.0, 6.4. A level's rhythm at
// 100 bpm led while A plays starts its grid at 4.0; one at 120 led while B plays shares the
// grid C will have. The sound changes on exactly those frames.
TEST_F(MusicSequencerTest, APartAtAnotherTempoRetimesTheLayerOnTheHandOverFrame) {
    Section("A").section = Part("A", 8, 0.1f, 120);
    // 9.6 s are four bars of 2.4 s at 100 bpm, so the clip ends on a bar line.
    Section("B").section = Part("B", 9.6, -0.2f, 100);
    Section("C").section = Part("C", 8, 0.05f, 120);
    MakeAnimator();
    TriggerAt(0.5, "Music A");
    // Stops where the next trigger is due, so Lead is asked before the hand-over is planned.
    // TriggerAt(3.3) then has no more time to run before it sets the trigger.
    RunUntil(3.3);
    auto slow = std::make_shared<RhythmConfig>();
    slow->metronome.SetBPM(100);
    EXPECT_DOUBLE_EQ(Sequencer().Lead(slow), 4.0) << "the next bar of A";
    EXPECT_DOUBLE_EQ(Sequencer().Lead(slow), 4.0) << "led twice: the same instant";
    EXPECT_DOUBLE_EQ(Sequencer().HeldHandOver(), 4.0);
    EXPECT_EQ(Sequencer().metronome.BPM(), 120.0f) << "A plays on at its tempo";
    TriggerAt(3.3, "Music B");
    EXPECT_DOUBLE_EQ(Sequencer().nextLoopClock, 4.0);
    // The layer's metronome switches to B as soon as the hand-over is planned, at 3.3, although A
    // sounds until 4.0. Its origin is still ahead at that point.
    EXPECT_EQ(Sequencer().metronome.BPM(), 100.0f);
    EXPECT_DOUBLE_EQ(Sequencer().metronome.Origin(), 4.0);
    EXPECT_DOUBLE_EQ(slow->metronome.Origin(), 4.0);
    // A negative value stands for no held hand-over.
    EXPECT_LT(Sequencer().HeldHandOver(), 0) << "used up by the hand-over";
    RunUntil(5.0);
    auto same = std::make_shared<RhythmConfig>();
    same->metronome.SetBPM(100);
    EXPECT_DOUBLE_EQ(Sequencer().Lead(same), 4.0) << "at the layer's tempo: the layer's grid";
    EXPECT_LT(Sequencer().HeldHandOver(), 0) << "no change of tempo holds nothing";
    TriggerAt(5.0, "Music C");
    // B's bars start at 4.0 and 6.4, and the trigger at 5.0 falls in the first of them.
    EXPECT_DOUBLE_EQ(Sequencer().nextLoopClock, 6.4) << "B's bar grid, not A's (6.0)";
    // Led once C is triggered but before it sounds, so the answer is C's start and not a time
    // already gone by.
    auto fast = std::make_shared<RhythmConfig>();
    EXPECT_DOUBLE_EQ(Sequencer().Lead(fast), 6.4);
    RunUntil(7.5);
    const Stereo out = Finish();

    EXPECT_DOUBLE_EQ(MusicClock("A", "stop"), 4.0);
    EXPECT_DOUBLE_EQ(MusicClock("B", "start"), 4.0);
    EXPECT_DOUBLE_EQ(MusicClock("B", "stop"), 6.4);
    EXPECT_DOUBLE_EQ(MusicClock("C", "start"), 6.4);
    EXPECT_EQ(VoiceFrame("B"), 4 * RATE);
    // 6.4 s times 48000 frames per second.
    EXPECT_EQ(VoiceFrame("C"), 307200);
    EXPECT_GT(out.at(4 * RATE - 1), 0.0f);
    EXPECT_LT(out.at(4 * RATE), 0.0f) << "B from the hand-over frame";
    EXPECT_LT(out.at(307199), 0.0f);
    EXPECT_GT(out.at(307200), 0.0f) << "C from B's bar";
}

// A hand-over that comes after the instant a level's rhythm was given (its trigger late past
// the bar) still starts the part on a bar: the layer's next one, and the rhythm moves there.
TEST_F(MusicSequencerTest, AHandOverLaterThanTheLedRhythmMovesTheRhythmToIt) {
    Section("A").section = Part("A", 8, 0.1f, 120);
    Section("B").section = Part("B", 9.6, -0.2f, 100);
    MakeAnimator();
    TriggerAt(0.5, "Music A");
    RunUntil(3.3);
    auto slow = std::make_shared<RhythmConfig>();
    slow->metronome.SetBPM(100);
    EXPECT_DOUBLE_EQ(Sequencer().Lead(slow), 4.0);
    // The bar at 4.0 that Lead promised has passed without a trigger. A's bars run on at 2 s, so
    // the next one is 6.0, and the rhythm's origin has to follow or the level would run off B's
    // grid.
    TriggerAt(4.5, "Music B");
    EXPECT_DOUBLE_EQ(Sequencer().nextLoopClock, 6.0);
    EXPECT_DOUBLE_EQ(slow->metronome.Origin(), 6.0);
    RunUntil(6.5);
    // The samples are not used here, but Finish also fills the voice list that the next check
    // reads.
    Finish();
    EXPECT_EQ(VoiceFrame("B"), 6 * RATE);
}

TEST_F(MusicSequencerTest, BarsOffsetSkipsWholeBarsOfTheClip) {
    MusicSection& a = Section("A");
    a.section = Part("A", 16, 0.1f);
    a.barsOffset = 2;  // two bars of 2 s at 120 bpm in 4/4
    // Wide enough for the index to reach 2; on a grid of one bar the offset would not show in it.
    a.transitionGrid = 4;
    MakeAnimator();
    TriggerAt(0.5, "Music A");
    RunUntil(3.0);  // A started at 2.0, one second ago
    // Two skipped bars are 4 s, and one more second has played: 192000 + 48000 = 240000 samples.
    EXPECT_EQ(Live("A").source->timeSamples(), 4 * RATE + RATE);
    // The clip stands at 5 s, inside the bar from 4 s to 6 s, which has index 2. Counted from A's
    // start without the offset, it would be 0.
    EXPECT_EQ(Live("A").UnitIndex(), 2) << "the grid counts bars of the clip, offset included";
}

// The outro belongs to the leaving section and is laid over the entering one, so for one second
// both sound from the same frame.
TEST_F(MusicSequencerTest, AnOutroStartsOnTheStopFrame) {
    MusicSection& a = Section("A");
    a.section = Part("A", 8, 0.1f);
    a.outroSection = Part("Outro", 1, 0.3f);
    Section("B").section = Part("B", 8, -0.2f);
    MakeAnimator();
    TriggerAt(0.5, "Music A");
    TriggerAt(3.3, "Music B");
    RunUntil(5.5);
    const Stereo out = Finish();
    EXPECT_DOUBLE_EQ(MusicClock("Outro", "outro"), 4.0);
    EXPECT_EQ(VoiceFrame("Outro"), 4 * RATE);
    EXPECT_EQ(VoiceFrame("B"), 4 * RATE);
    // B is the same constant in the last two samples, so their difference is the outro alone.
    // Comparing it with A's level, 0.3 against 0.1, cancels the group's gain. The third sample is
    // the first frame after the outro's one second.
    const float before = out.at(4 * RATE - 1), with = out.at(4 * RATE), after = out.at(5 * RATE);
    EXPECT_GT(before, 0.0f);
    EXPECT_GT(with, 0.0f) << "outro (0.3) over B (-0.2)";
    EXPECT_NEAR(with - after, before * 3, 1e-3f) << "the outro is three times A's level";
    EXPECT_LT(after, 0.0f) << "a one-shot: gone after its second";
}

TEST_F(MusicSequencerTest, OffSilencesTheLayerAtOnceAndTheNextPartStartsOnTheBar) {
    MusicSection& a = Section("A");
    a.section = Part("A", 8, 0.1f);
    a.outroSection = Part("Outro", 1, 0.3f);
    MakeAnimator();
    TriggerAt(0.5, "Music A");
    TriggerAt(3.3, "Music Off");
    // Read right after the frame that saw the trigger. On A's own grid it would have played on
    // until 4.0.
    EXPECT_FALSE(Live("A").source->isPlaying()) << "stopped at once, not on the grid";
    EXPECT_FALSE(Live("A").sourceOutro->isPlaying()) << "the outro it just scheduled too";
    // Silence has a grid too: the trigger at 5.1 falls in the bar from 4.0 to 6.0.
    TriggerAt(5.1, "Music A");
    EXPECT_DOUBLE_EQ(Sequencer().nextLoopClock, 6.0) << "the silent section hands over on its bar";
    RunUntil(6.5);
    const Stereo out = Finish();
    const auto off = static_cast<int64_t>(3.3 * RATE);
    EXPECT_EQ(VoiceFrame("Outro"), -1) << "the outro never sounded";
    // Begins 2000 samples after the trigger, more than two engine frames of 800, so the exact
    // sample at which the source stops does not matter. The scan then tests one sample in every
    // 1000 up to the bar.
    for (int64_t f = off + 2000; f < 6 * RATE; f += 1000)
        ASSERT_EQ(out.at(f), 0.0f) << "silent at frame " << f;
    EXPECT_GT(out.at(6 * RATE), 0.0f);
    EXPECT_DOUBLE_EQ(MusicClock("Off", "off"), 3.3);
}

TEST_F(MusicSequencerTest, AnInstantSectionStartsAtEntryWhileTheLeavingOnePlaysToTheGrid) {
    Section("A").section = Part("A", 8, 0.1f);
    MusicSection& c = Section("C");
    c.section = Part("C", 8, 0.05f);
    // Decides how C enters and leaves A's exit alone, so A keeps its own bar at 4.0 and the two
    // overlap from 3.3.
    c.startInstantly = true;
    MakeAnimator();
    TriggerAt(0.5, "Music A");
    TriggerAt(3.3, "Music C");
    RunUntil(4.5);
    const Stereo out = Finish();
    EXPECT_DOUBLE_EQ(MusicClock("C", "start"), 3.3);
    EXPECT_DOUBLE_EQ(MusicClock("A", "stop"), 4.0);
    // Levels are compared with A alone at 3.0, so the group's gain drops out: (0.1 + 0.05) / 0.1
    // is 1.5, and 0.05 / 0.1 is 0.5.
    const float a = out.at(3 * RATE), both = out.at(static_cast<int64_t>(3.5 * RATE)),
                c2 = out.at(static_cast<int64_t>(4.2 * RATE));
    EXPECT_NEAR(both, a * 1.5f, 1e-3f) << "A and C together until the bar";
    EXPECT_NEAR(c2, a * 0.5f, 1e-3f) << "C alone after it";
}

TEST_F(MusicSequencerTest, ATriggerSetWhileLeavingDoesNotCarryOverUnlessConfigured) {
    for (bool resets : {true, false}) {
        // A new engine for each setting, with the controller loaded again, so the second pass does
        // not inherit the state or edits of the first.
        Start(testsupport::TestOptions(false, dir_.string()));
        eng().AddSystem<engine::AudioSystem>(eng());
        controller_ = eng().assets().Load<engine::AnimatorController>("Music.controller.json");
        // Set on the prototype, before MakeAnimator hands the controller to the animator.
        dynamic_cast<MusicSequencer&>(*controller_->layers[0].behaviours.front())
            .stateChangeResetsTriggers = resets;
        Section("A").section = Part("A", 8, 0.1f);
        Section("B").section = Part("B", 8, 0.1f);
        MakeAnimator();
        RunUntil(0.5);
        animator_->SetTrigger("Music A");
        // With resets on, entering A clears B's trigger and the layer stays in A. With resets off
        // the trigger is still set, and the any-state transition to B fires next.
        animator_->SetTrigger("Music B");  // both at once: A's transition is checked first
        // Several frames, so that a trigger carried over has time to cause its second transition
        // before the state is read.
        Step();
        Step();
        Step();
        const int state = animator_->GetCurrentAnimatorStateInfo(0).shortNameHash;
        EXPECT_EQ(state, engine::StringToHash(resets ? "A" : "B")) << "resets " << resets;
    }
}

// The fallback gives -1 as the hand-over time. That is already past, so A ends and B starts
// without waiting for a grid.
TEST_F(MusicSequencerTest, AnUnsupportedTransitionIsLoggedAndHandsOverAtOnce) {
    MusicSection& a = Section("A");
    a.section = Part("A", 8, 0.1f);
    a.transition = static_cast<MusicSection::TransitionType>(7);
    Section("B").section = Part("B", 8, -0.2f);
    MakeAnimator();
    TriggerAt(0.5, "Music A");
    RunUntil(3.3);
    // Created after A has started, so the single error counted comes from leaving A.
    soundtest::LogRecorder log;
    animator_->SetTrigger("Music B");
    Step();
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0].text, "Unsupported TransitionType '7'");
    EXPECT_EQ(Sequencer().nextLoopClock, -1);
    EXPECT_TRUE(Live("B").source->isPlaying());
    EXPECT_FALSE(Live("A").source->isPlaying()) << "ended at a time already past";
}

// A bare InitializedBehavior to reach the base's contract.
class Probe : public InitializedBehavior {
    RONDO_OBJECT(Probe, InitializedBehavior)
public:
    // Counts bindings to an animator, not callbacks.
    int initialized = 0;

protected:
    void Initialize() override { ++initialized; }
};

// The probe belongs to no controller, and its callbacks are called by hand with two animators.
// Before the first callback, asking for the animator gives null and logs an error.
TEST_F(MusicSequencerTest, TheStateMachineIsKnownOnlyAfterACallbackAndInitialisesOncePerMachine) {
    Probe probe;
    {
        soundtest::LogRecorder log;
        EXPECT_EQ(probe.animator(), nullptr);
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_EQ(log.Errors()[0].text, "base's OnStateEnter/OnStateExit need to be called!");
    }
    auto& first = GameObject::Create("First").AddComponent<engine::Animator>();
    auto& second = GameObject::Create("Second").AddComponent<engine::Animator>();
    engine::AnimatorStateInfo info;
    probe.OnStateEnter(first, info, 2);
    // Same animator as in the enter call, so the count stays at 1.
    probe.OnStateExit(first, info, 2);
    EXPECT_EQ(probe.initialized, 1);
    EXPECT_EQ(probe.layerIndex(), 2);
    EXPECT_EQ(probe.animator(), &first);
    // An exit alone is enough to bind the behaviour to another animator: it initialises again and
    // takes over the new layer index, 0 in place of 2.
    probe.OnStateExit(second, info, 0);
    EXPECT_EQ(probe.initialized, 2);
    EXPECT_EQ(probe.layerIndex(), 0);
}

}  // namespace
