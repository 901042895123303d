// Keys, focus, pause, touches and mouse state from scripted input, and how bad scripts are
// reported.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Writes down, per frame, what the game would read in Update.
class InputProbe : public Behaviour {
    RONDO_OBJECT(InputProbe, Behaviour)
public:
    // Frame numbers are kept instead of flags, so a test sees both when a key was read and for how
    // many frames.
    std::vector<long long> escapeFrames, mouseHeldFrames;
    std::vector<std::string> touches, focus, otherKeys;
    void Update() override {
        long long f = Time::frameCount();
        if (Input::GetKeyDown(KeyCode::Escape)) escapeFrames.push_back(f);
        if (Input::GetKeyDown(KeyCode::Return)) otherKeys.push_back("return " + std::to_string(f));
        if (Input::GetKeyDown(KeyCode::Space)) otherKeys.push_back("space " + std::to_string(f));
        if (Input::GetMouseButton(0)) mouseHeldFrames.push_back(f);
        // Each touch becomes "frame:finger:phase" with the phase as its enum number, so a touch
        // that lasts two frames leaves two entries.
        for (int i = 0; i < Input::touchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            touches.push_back(std::to_string(f) + ":" + std::to_string(t.fingerId) + ":" +
                              std::to_string(static_cast<int>(t.phase)));
        }
    }
    // Focus and pause share one list, so that their order relative to each other can be checked.
    void OnApplicationFocus(bool has) override { focus.push_back(has ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { focus.push_back(paused ? "pause" : "resume"); }
};

class ScriptTest : public testsupport::EngineTest {
protected:
    // Start comes first because eng() needs a running engine. The probe is added before any script
    // is loaded, so it is there from the first frame a test runs.
    void SetUp() override {
        Start(testsupport::TestOptions());
        input = &eng().AddSystem<InputSystem>();
        probe = &GameObject::Create("Probe").AddComponent<InputProbe>();
    }
    // Goes through a real file so that LoadScript is covered too. The unnamed ofstream is
    // destroyed at the end of its statement, which flushes and closes the file before it is read.
    void Script(const std::string& json) {
        std::filesystem::path file = testsupport::PerTestPath("rondo-keys", ".input.json");
        std::ofstream(file) << json;
        input->LoadScript(file.string());
    }
    InputSystem* input = nullptr;
    InputProbe* probe = nullptr;
};

TEST_F(ScriptTest, KeysGoDownForOneFrame) {
    Script(
        R"([{"time": 0.1, "kind": "key", "key": "escape"}, {"time": 0.2, "kind": "key", "key": "back"},
               {"time": 0.3, "kind": "key", "key": "return"}, {"time": 0.4, "kind": "key", "key": "space"}])");
    RunUntil(0.5);
    // Frames run at 60 a second, so 0.1 s is frame 6 and 0.2 s is frame 12. "escape" and "back"
    // both arrive as Escape, and a single entry for each shows that the key is down for one frame.
    EXPECT_EQ(probe->escapeFrames, (std::vector<long long>{6, 12}));
    EXPECT_EQ(probe->otherKeys, (std::vector<std::string>{"return 18", "space 24"}));
}

TEST_F(ScriptTest, FocusAndPauseReachBehavioursAndTheEngine) {
    Script(
        R"([{"time": 0.1, "kind": "focus", "value": false}, {"time": 0.1, "kind": "pause", "value": true},
               {"time": 0.3, "kind": "pause", "value": false}, {"time": 0.3, "kind": "focus", "value": true}])");
    // Stops between the two pairs of events, while focus is lost and the pause still holds.
    RunUntil(0.2);
    EXPECT_FALSE(engine::Application::isFocused());
    EXPECT_TRUE(engine::Application::isPaused());
    RunUntil(0.4);
    // Events with the same time are delivered in script order: blur before pause at 0.1, resume
    // before focus at 0.3.
    EXPECT_EQ(probe->focus, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_TRUE(engine::Application::isFocused());
}

TEST_F(ScriptTest, MouseAndTouchesAreHeldBetweenPressAndRelease) {
    Script(
        R"([{"time": 0.1, "kind": "down", "screen": [10, 10]}, {"time": 0.15, "kind": "up", "screen": [10, 10]},
               {"time": 0.3, "kind": "tap", "screen": [20, 20], "pointer": 0}])");
    RunUntil(0.5);
    // Pressed at 0.1 s (frame 6) and released at 0.15 s (frame 9), so the button reads as held in
    // 6, 7 and 8 but no longer in the frame of the release. The later tap has a pointer and adds
    // no mouse frames.
    EXPECT_EQ(probe->mouseHeldFrames, (std::vector<long long>{6, 7, 8}));
    // Began in the frame of the press, Ended in the frame of the release, gone after.
    EXPECT_EQ(probe->touches, (std::vector<std::string>{"18:0:0", "19:0:3"}));
    // Still the place of the mouse release: the touch at (20, 20) does not move the mouse.
    EXPECT_EQ(Input::mousePosition(), (Vector3{10, 10, 0}));
}

// One faulty script event: `name` becomes part of the test's name, so it must be unique and made
// of letters and digits; `event` is a single JSON object without the list around it; `message` is
// a part of the error it must cause.
struct BadEvent {
    const char* name;
    const char* event;
    const char* message;
};

// Each event must give exactly one error. The place of a tap is one of several fields, so giving
// none or two is reported under 'world'. A `message` may stop at the field name where the rest of
// the wording does not matter.
const BadEvent BAD_EVENTS[] = {
    {"NoTime", R"({"kind": "tap", "world": [0, 0]})",
     "event 0, field 'time': expected seconds >= 0, got nothing"},
    {"NegativeTime", R"({"time": -1, "kind": "tap", "world": [0, 0]})", "event 0, field 'time'"},
    {"UnknownKind", R"({"time": 1, "kind": "swipe"})", "event 0, field 'kind': expected tap, down"},
    {"NoPoint", R"({"time": 1, "kind": "tap"})", "event 0, field 'world': expected one of"},
    {"BothPoints", R"({"time": 1, "kind": "tap", "world": [0, 0], "screen": [0, 0]})",
     "field 'world'"},
    {"ShortPoint", R"({"time": 1, "kind": "down", "screen": [4]})",
     "field 'screen': expected [x, y], got [4]"},
    {"DragWithoutEnd", R"({"time": 1, "kind": "drag", "world": [0, 0], "duration": 1})",
     "field 'to'"},
    {"DragWithoutDuration", R"({"time": 1, "kind": "drag", "world": [0, 0], "to": [1, 0]})",
     "field 'duration'"},
    {"UnknownKey", R"({"time": 1, "kind": "key", "key": "f1"})",
     "field 'key': expected \"escape\", \"back\", \"return\", \"space\" or \"f12\""},
    {"FocusWithoutValue", R"({"time": 1, "kind": "focus"})",
     "field 'value': expected true or false"},
    {"UnknownField", R"({"time": 1, "kind": "tap", "world": [0, 0], "force": 3})",
     "field 'force': unknown field"},
    {"BadPointer", R"({"time": 1, "kind": "tap", "world": [0, 0], "pointer": -2})",
     "field 'pointer'"},
    {"TwoPoints", R"({"time": 1, "kind": "tap", "world": [0, 0], "control": "Play"})",
     "field 'world': expected one of"},
    {"EmptyControl", R"({"time": 1, "kind": "tap", "control": ""})",
     "field 'control': expected the name of a control"},
    {"DragFromControl",
     R"({"time": 1, "kind": "drag", "control": "Play", "to": [1, 0], "duration": 1})",
     "field 'control': a drag starts at"},
    {"UntilNotAnObject", R"({"until": "menu", "kind": "key", "key": "escape"})",
     "field 'until': expected the fields of a trace line"},
    {"UntilEmpty", R"({"until": {}, "kind": "key", "key": "escape"})", "field 'until'"},
    {"NegativeAfter", R"({"after": -1, "kind": "key", "key": "escape"})", "field 'after'"},
    {"EndlessWait", R"({"after": 0, "wait": 0, "kind": "key", "key": "escape"})",
     "field 'wait': expected seconds above 0"},
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const BadEvent& c, std::ostream* os) {
    *os << c.name;
}

// Needs no engine, since ScriptedInput parses text on its own.
class BadScripts : public ::testing::TestWithParam<BadEvent> {};

// A bad event is dropped with one error while Parse still succeeds, so one mistake does not cost
// the rest of the script.
TEST_P(BadScripts, NameTheFileEventAndFieldAndKeepTheRest) {
    testsupport::LogCapture log({LogType::Error});
    auto& errors = log.texts;
    ScriptedInput script;
    // The bad event goes first, which is why the table expects "event 0"; the good one after it
    // shows that parsing goes on.
    std::string text =
        std::string("[") + GetParam().event + R"(, {"time": 2, "kind": "key", "key": "escape"}])";
    ASSERT_TRUE(script.Parse(text, "play.input.json"));
    // Must stop the test on a mismatch, because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    // rfind from position 0 can match only at the start, so the message has to begin with the file
    // name.
    EXPECT_EQ(errors[0].rfind("play.input.json: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().message), std::string::npos) << errors[0];
    EXPECT_EQ(script.eventCount(), 1u) << "the good event stays";
}

INSTANTIATE_TEST_SUITE_P(Events, BadScripts, ::testing::ValuesIn(BAD_EVENTS),
                         [](const auto& tp) { return std::string(tp.param.name); });

// Here the whole script is refused, unlike a single bad event: Load or Parse returns false and
// logs one error. The three cases are a missing file, an object where a list belongs, and JSON
// that breaks off.
TEST(ScriptFile, UnreadableOrNotAListIsOneError) {
    testsupport::LogCapture log({LogType::Error});
    auto& errors = log.texts;
    ScriptedInput script;
    EXPECT_FALSE(script.Load("/nonexistent/play.input.json"));
    EXPECT_FALSE(script.Parse(R"({"time": 1})", "play.input.json"));
    EXPECT_FALSE(script.Parse("[{", "play.input.json"));
    ASSERT_EQ(errors.size(), 3u);
    // The errors stand in the order of the calls above. For the broken JSON only the count is
    // checked, not the wording.
    EXPECT_NE(errors[0].find("'/nonexistent/play.input.json' could not be read"),
              std::string::npos);
    EXPECT_EQ(errors[1], "play.input.json: expected a JSON list of input events");
}

}  // namespace
