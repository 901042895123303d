// Engines made one after another in one process (as the tests do) do not meet: everything a run
// leaves behind (objects, renderers, cameras, canvases, counters, the random source, the trace,
// the log handler, the device clocks) goes with its engine, and the next one starts as a fresh
// process would.

#include <fstream>
#include <sstream>

#include "engine/audio/AudioSystem.h"
#include "engine/core/DspClock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/VisualClock.h"
#include "engine/input/ScreenMapping.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Rumble.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Starts engines one after another in a single process and checks that each one sees nothing of
// the one before. StartIsolated returns an owned, initialised engine with an empty scene, and
// letting go of that pointer ends the run, so the block scopes in the tests mark where one run
// stops and the next may begin. RunSmallScene reduces a run to a RunFacts value that can be
// compared with that of a later run. The other tests change process-wide state through static
// calls, end the engine, and read the same state again under the next one.
EngineOptions IsolationOptions(uint32_t seed, std::string trace = "") {
    EngineOptions o = testsupport::TestOptions(true);
    o.seed = seed;
    o.traceFile = std::move(trace);
    return o;
}

// The caller owns the engine and ends the run by dropping the pointer. Initialize is checked with
// EXPECT because ASSERT needs a function returning void, so after a failed start the test goes on
// with the engine it has.
std::unique_ptr<Engine> StartIsolated(EngineOptions options) {
    auto e = std::make_unique<Engine>(std::move(options));
    std::string error;
    EXPECT_TRUE(e->Initialize(error)) << error;
    SceneManager::CreateScene("Isolation");
    return e;
}

// What a short run shows of the process-wide counters it used to share.
struct RunFacts {
    // These three lists are filled in creation order, so equality between runs means the same
    // numbers handed out in the same sequence.
    std::vector<int> ids;
    std::vector<uint64_t> serials;
    std::vector<uint32_t> draws;
    // The AtStart values are read before the run creates any object, so whatever they count was
    // there when the engine came up.
    size_t renderersAtStart = 0, camerasAtStart = 0, canvasesAtStart = 0, atlasPagesAtStart = 0;
    bool mainMappingAtStart = false, hitAtStart = false;
    // The defaulted comparison covers each member, so a fact added here is compared between runs
    // without a change to the test.
    bool operator==(const RunFacts&) const = default;
};

// A small scene: a camera, a canvas, three sprites with colliders; a few random draws.
RunFacts RunSmallScene(uint32_t seed) {
    RunFacts f;
    // The engine is local and is destroyed on return, so two calls in a row make two separate
    // runs.
    auto e = StartIsolated(IsolationOptions(seed));
    f.renderersAtStart = Renderer::enabledRenderers().size();
    f.camerasAtStart = Camera::allCameras().size();
    f.canvasesAtStart = Canvas::sortedCanvases().size();
    f.atlasPagesAtStart = static_cast<size_t>(SpriteAtlas::Shared().pageCount());
    f.mainMappingAtStart = ScreenMapping::MainOrNull() != nullptr;
    f.hitAtStart = Physics2D::OverlapPoint({0, 0}) != nullptr;

    GameObject& cam = GameObject::Create("Camera");
    cam.AddComponent<Camera>().mainCamera = true;
    GameObject::Create("Canvas").AddComponent<Canvas>();
    auto sprite = Sprite::FromShape("circle", 16);
    // The objects stay where Create puts them; the overlap query at the origin further down relies
    // on a collider covering that point.
    for (int i = 0; i < 3; ++i) {
        GameObject& go = GameObject::Create("Sprite" + std::to_string(i));
        go.AddComponent<SpriteRenderer>().sprite = sprite;
        go.AddComponent<BoxCollider2D>();
        f.ids.push_back(go.GetInstanceID());
        f.serials.push_back(go.GetComponent<SpriteRenderer>()->serial());
    }
    for (int i = 0; i < 4; ++i) f.draws.push_back(Random::NextUInt());
    e->RunFrames(3);
    // Counts are checked relative to the start values, so a leftover from an earlier run shows up
    // in the AtStart facts and not as a confusing failure here.
    EXPECT_EQ(Renderer::enabledRenderers().size(), f.renderersAtStart + 3);
    EXPECT_EQ(Camera::allCameras().size(), f.camerasAtStart + 1);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}) != nullptr, true) << "the run's own collider";
    return f;
}

// A file that cannot be opened gives an empty string. The searches that expect to find a line are
// therefore the ones that notice a missing trace.
std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LineRecorder final : public ILogHandler {
public:
    // Keeps the format text as it arrives, without filling in arguments, and drops the type and
    // the object. The tests log plain strings and look for them whole.
    void LogFormat(LogType, const Object*, const std::string& format, const FormatArgs&) override {
        lines.push_back(format);
    }
    void LogException(const std::exception& e, const Object*) override {
        lines.push_back(e.what());
    }
    std::vector<std::string> lines;
};

}  // namespace

TEST(EngineIsolation, ARunAfterAnotherStartsAsAFreshOne) {
    const RunFacts first = RunSmallScene(5);
    // A run that leaves a lot behind: objects, renderers, cameras and canvases still enabled
    // when it ends, a reseeded random source, sprites on the atlas.
    {
        auto e = StartIsolated(IsolationOptions(99));
        GameObject::Create("Camera").AddComponent<Camera>().mainCamera = true;
        GameObject::Create("Canvas").AddComponent<Canvas>();
        for (int i = 0; i < 50; ++i) {
            GameObject& go = GameObject::Create("Left");
            go.AddComponent<SpriteRenderer>().sprite = Sprite::FromShape("roundedSquare", 64);
            go.AddComponent<BoxCollider2D>();
        }
        // Replaces the seeded state in the middle of the run and moves it on by 100 draws. If that
        // state outlived the engine, the draws of the second small run would differ from the
        // first.
        Random::InitState(12345);
        for (int i = 0; i < 100; ++i) Random::value();
        e->RunFrames(2);
        // Proves that the middle run really had renderers and atlas pages to leave behind; without
        // this the zero counts below could pass for nothing.
        ASSERT_GE(Renderer::enabledRenderers().size(), 50u);
        ASSERT_GT(SpriteAtlas::Shared().pageCount(), 0);
    }
    // The seed must be the same 5 as in the first run, or the draws could not be expected to
    // match.
    const RunFacts second = RunSmallScene(5);

    EXPECT_EQ(second.ids, first.ids) << "instance ids number from the engine's start";
    EXPECT_EQ(second.serials, first.serials) << "renderer serials too";
    EXPECT_EQ(second.draws, first.draws) << "the random source is the run's, seeded by it";
    // Compared with zero and not with the first run, so a leftover present in both runs would
    // still be caught.
    EXPECT_EQ(second.renderersAtStart, 0u) << "no renderer of the last run in the draw list";
    EXPECT_EQ(second.camerasAtStart, 0u);
    EXPECT_EQ(second.canvasesAtStart, 0u);
    EXPECT_EQ(second.atlasPagesAtStart, 0u) << "generated sprites start on fresh pages";
    EXPECT_FALSE(second.mainMappingAtStart) << "no main camera of the last run";
    EXPECT_FALSE(second.hitAtStart) << "no collider of the last run";
    // Catches a difference in any fact that has no line of its own above, while those lines tell
    // which fact went wrong.
    EXPECT_TRUE(second == first);

    // Between engines nothing is listed or current.
    EXPECT_TRUE(Renderer::enabledRenderers().empty());
    EXPECT_TRUE(Camera::allCameras().empty());
    EXPECT_EQ(ScreenMapping::MainOrNull(), nullptr);
    EXPECT_EQ(AudioSystem::Instance(), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
}

TEST(EngineIsolation, EachRunHasItsOwnTrace) {
    const auto dir = testsupport::PerTestPath("trace");
    std::filesystem::create_directories(dir);
    {
        auto e = StartIsolated(IsolationOptions(0, (dir / "first.jsonl").string()));
        Debug::Log("said in the first run");
        e->RunFrames(1);
    }
    {
        // A trace that cannot be opened is this run's failure only.
        auto e = StartIsolated(IsolationOptions(0, (dir / "missing" / "x.jsonl").string()));
        // The folder "missing" was not created, so the file cannot be opened. StartIsolated still
        // expects Initialize to succeed: the failure is reported through the trace error, not by
        // refusing to start.
        EXPECT_FALSE(Trace::enabled());
        EXPECT_FALSE(Trace::error().empty());
        // Shut down by hand because outputError is read from the engine object, which has to be
        // alive after the run has ended.
        e->Shutdown();
        EXPECT_FALSE(e->outputError().empty());
    }
    {
        auto e = StartIsolated(IsolationOptions(0));
        EXPECT_FALSE(Trace::enabled()) << "no trace asked for";
        EXPECT_TRUE(Trace::error().empty()) << "the last run's error stays with it";
        Debug::Log("said in a run without a trace");
        e->Shutdown();
        EXPECT_TRUE(e->outputError().empty());
    }
    {
        auto e = StartIsolated(IsolationOptions(0, (dir / "last.jsonl").string()));
        Debug::Log("said in the last run");
        e->RunFrames(1);
    }
    // Both files are read after their engines are gone, so what the runs wrote has been finished.
    // Each must hold its own line and neither of the others.
    const std::string first = ReadWholeFile(dir / "first.jsonl"),
                      last = ReadWholeFile(dir / "last.jsonl");
    EXPECT_NE(first.find("said in the first run"), std::string::npos);
    EXPECT_EQ(first.find("without a trace"), std::string::npos);
    EXPECT_EQ(first.find("said in the last run"), std::string::npos);
    EXPECT_NE(last.find("said in the last run"), std::string::npos);
    EXPECT_EQ(last.find("said in the first run"), std::string::npos);
    EXPECT_EQ(last.find("without a trace"), std::string::npos);
    // With no engine running nothing is traced.
    EXPECT_FALSE(Trace::enabled());
    // Nothing is asserted about this call; it has to return normally with no engine to write for.
    Trace::Write({{"kind", "nowhere"}});
}

TEST(EngineIsolation, ALogHandlerSetDuringARunEndsWithIt) {
    // Declared outside the run blocks so that both handlers outlive the engines that log to them.
    LineRecorder outer, inner;
    Debug::SetLogHandler(&outer);  // set around the runs: every run starts with it
    {
        auto e = StartIsolated(IsolationOptions(0));
        Debug::SetLogHandler(&inner);  // set inside the run and never taken back
        Debug::Log("first run");
    }
    {
        auto e = StartIsolated(IsolationOptions(0));
        EXPECT_EQ(&Debug::logHandler(), &outer);
        Debug::Log("second run");
    }
    // The handler is a local of this test, so it is taken out before it goes. Passing null brings
    // back the default one, as the next line checks.
    Debug::SetLogHandler(nullptr);
    EXPECT_EQ(&Debug::logHandler(), &Debug::defaultLogHandler());
    auto has = [](const LineRecorder& r, const char* line) {
        return std::find(r.lines.begin(), r.lines.end(), line) != r.lines.end();
    };
    EXPECT_TRUE(has(inner, "first run"));
    EXPECT_FALSE(has(inner, "second run")) << "the first run's handler ended with it";
    EXPECT_TRUE(has(outer, "second run"));
    EXPECT_FALSE(has(outer, "first run"));
}

TEST(EngineIsolation, AHandlerThatGoesAwayIsForgottenWhereverItWasSet) {
    {
        // Set around the runs, taken back and destroyed during one (as a test's recorder
        // does when its test ends before the engine does).
        testsupport::LogRecorder recorder;
        auto e = StartIsolated(IsolationOptions(0));
        Debug::Log("heard");
        // Exactly one line also shows that starting the engine logged nothing to a recorder that
        // was already in place.
        ASSERT_EQ(recorder.lines.size(), 1u);
    }
    EXPECT_EQ(&Debug::logHandler(), &Debug::defaultLogHandler());
    {
        auto e = StartIsolated(IsolationOptions(0));
        EXPECT_EQ(&Debug::logHandler(), &Debug::defaultLogHandler()) << "the next run";
        // Held by pointer so that it can be destroyed at a chosen moment while the engine is still
        // running.
        auto inner = std::make_unique<testsupport::LogRecorder>();
        inner.reset();
        EXPECT_EQ(&Debug::logHandler(), &Debug::defaultLogHandler()) << "inside a run";
        // If the destroyed recorder were still registered, this call would go through a dangling
        // pointer.
        Debug::Log("after it went");  // to the engine's own handler
    }
}

TEST(EngineIsolation, DeviceClocksPauseAndCountsStartOverInEveryRun) {
    {
        EngineOptions o = IsolationOptions(0);
        o.platform = RuntimePlatform::Android;
        auto e = StartIsolated(o);
        VisualClock::SetPlayerOffset(0.2);
        VisualClock::SetDeviceLatency(0.05);
        AudioListener::SetPause(true);
        Rumble::Play(1, 10);
        ASSERT_EQ(Rumble::requests(), 1);
        // A real-time device that ran dry once.
        constexpr int BLOCK = 512;
        double wall = 10;
        // Stands in for one audio callback: the clock moves on by a block and is then tied to the
        // current wall time.
        auto callback = [&] {
            DspClock::Advance(BLOCK);
            DspClock::Anchor(BLOCK, wall);
        };
        // Twenty regular callbacks, each 512 / 48000 s or about 10.7 ms apart, give the clock a
        // steady rhythm of roughly 0.21 s.
        for (int k = 0; k < 20; ++k) {
            wall += BLOCK / 48000.0;
            callback();
        }
        // A gap of 0.1 s is worth more than nine blocks. The three callbacks after it come at one
        // and the same wall time, and the clock counts the gap as an underrun.
        wall += 0.1;
        for (int k = 0; k < 3; ++k) callback();
        // The zero checks in the next run mean something only if these values were set in this
        // one.
        ASSERT_GT(DspClock::underrunCount(), 0u);
        ASSERT_TRUE(DspClock::anchored());
    }
    EngineOptions o = IsolationOptions(0);
    o.platform = RuntimePlatform::Android;
    auto e = StartIsolated(o);
    EXPECT_EQ(VisualClock::playerOffset(), 0);
    EXPECT_EQ(VisualClock::deviceLatency(), 0) << "headless: no device latency";
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_EQ(Rumble::requests(), 0);
    EXPECT_EQ(DspClock::underrunCount(), 0u);
    EXPECT_FALSE(DspClock::anchored());
    // The first run advanced the clock by 23 blocks of 512, or 11776 frames, and none of them may
    // remain.
    EXPECT_EQ(DspClock::frames(), 0);
    e->RunFrames(1);
    EXPECT_DOUBLE_EQ(Time::dspTime(), 0) << "the first frame stands at the start of the clock";
}

TEST(EngineIsolation, ObjectsMadeWithNoEngineNeverShareAnEnginesIds) {
    int detached = 0;
    {
        // The id is copied out because the object is gone before the engine starts.
        GameObject loose("Loose");
        detached = loose.GetInstanceID();
    }
    // Ids made without an engine are negative and those made inside one are positive, so they
    // cannot collide even though each engine starts its numbering again.
    EXPECT_LT(detached, 0);
    auto e = StartIsolated(IsolationOptions(0));
    GameObject& go = GameObject::Create("Inside");
    EXPECT_GT(go.GetInstanceID(), 0);
}
