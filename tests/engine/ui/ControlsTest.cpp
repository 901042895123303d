// Controls report themselves: the trace lines of buttons and world controls as they appear and
// move (once at rest), change their label and go, and scripted input that aims at a control by
// name, waits for trace lines, and stops with an error where a player would be stranded.

#include <filesystem>
#include <fstream>

#include "engine/core/Trace.h"
#include "engine/input/ControlRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"
#include "engine/ui/WorldControl.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Runs a small scene frame by frame and compares the trace file it leaves with exact lines, or
// counts the clicks and errors a scripted run produces. SetUp opens a trace file for each test, so
// whatever the engine writes from then on can be read back by ControlLines at the end. MakeButton
// builds controls under the shared canvas, and Script feeds input events in from JSON. Nothing is
// reported or delivered until the test steps the engine, so the number of steps between a change
// and a check is part of what is tested.
class ControlsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        Start(testsupport::TestOptions(true, RONDO_CONTENT_DIR));
        RenderSystem::Instance()->SetResolution(640, 360);
        camera = &GameObject::Create("Camera").AddComponent<Camera>();
        camera->orthographicSize = 5;
        camera->transform().SetPosition({0, 0, -10});
        canvas = &GameObject::Create("Canvas").AddComponent<Canvas>();
        canvas->referenceResolution = {320, 180};  // two screen pixels a canvas unit
        tracePath = testsupport::PerTestPath("rondo-controls", ".jsonl");
        ASSERT_TRUE(Trace::Open(tracePath.string()));
    }

    // A button at the canvas centre plus `position`, `size` canvas units, labelled `label`.
    Button& MakeButton(const std::string& name, Vector2 position, Vector2 size,
                       const std::string& label = "") {
        auto& go = GameObject::Create(name);
        go.transform().SetParent(&canvas->transform(), false);
        auto& rt = go.AddComponent<RectTransform>();
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        go.AddComponent<Image>();
        // Without a label there is no UIText child, so a test that looks one up with
        // GetComponentInChildren has to pass a label.
        if (!label.empty()) {
            auto& text = GameObject::Create("Label");
            text.transform().SetParent(&go.transform(), false);
            text.AddComponent<RectTransform>();
            text.AddComponent<UIText>().text = label;
        }
        return go.AddComponent<Button>();
    }

    // The control lines written so far, as "name label [x,y,w,h] shown".
    std::vector<std::string> ControlLines() {
        // Lines still held in the trace's buffer have to reach the file before it is opened for
        // reading here.
        Trace::Flush();
        std::vector<std::string> out;
        std::ifstream in(tracePath);
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            // The trace holds other kinds of lines too; only the control lines have the name,
            // label, rect and shown fields read below.
            if (j["kind"] != "control") continue;
            out.push_back(j["name"].get<std::string>() + " '" + j["label"].get<std::string>() +
                          "' " + j["rect"].dump() + (j["shown"].get<bool>() ? " shown" : " gone"));
        }
        return out;
    }

    // Can be called several times in one test: opening the file empties it, so each call replaces
    // the script before. Its suffix differs from the trace's, which shares the prefix, so the two
    // never overwrite each other.
    void Script(const std::string& json) {
        auto file = testsupport::PerTestPath("rondo-controls", ".input.json");
        // The stream is a temporary that closes at the end of this statement, so the whole script
        // is on disk before LoadScript reads it.
        std::ofstream(file) << json;
        InputSystem::Current()->LoadScript(file.string());
    }

    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    std::filesystem::path tracePath;
};

TEST_F(ControlsTest, AButtonReportsAppearingItsLabelWhereItComesToRestAndGoing) {
    Button& b = MakeButton("Resume", {0, 0}, {100, 30}, "Continue");
    Step();
    Step();  // told once it has stood still for a frame
    auto* rt = b.GetComponent<RectTransform>();
    // A slide over three frames is reported once, where it stops.
    for (float x : {10.0f, 20.0f, 30.0f}) {
        rt->anchoredPosition = {x, 0};
        Step();
    }
    // The last move was stepped once; one more frame at the same place makes it count as rest. The
    // rect is then 280 from the left: centre 320, plus 30 units at 2 pixels, minus half the width
    // of 200. Stops at 10 or 20 would have shown as 240 or 260 and broken the exact list below.
    Step();
    b.GetComponentInChildren<UIText>()->text = "Weiter";
    Step();
    Step();
    // Going needs no frame of rest: one step is enough for the line, which repeats the last label
    // and rect.
    b.gameObject().SetActive(false);
    Step();
    EXPECT_EQ(ControlLines(), (std::vector<std::string>{
                                  "Resume 'Continue' [220.0,150.0,200.0,60.0] shown",
                                  "Resume 'Continue' [280.0,150.0,200.0,60.0] shown",
                                  "Resume 'Weiter' [280.0,150.0,200.0,60.0] shown",
                                  "Resume 'Weiter' [280.0,150.0,200.0,60.0] gone",
                              }));
}

TEST_F(ControlsTest, AWorldControlFollowsTheCameraOffTheScreenAndBack) {
    auto& go = GameObject::Create("Next");
    go.transform().SetPosition({2, 0, 0});
    go.AddComponent<BoxCollider2D>().SetSize({1, 1});
    go.AddComponent<WorldControl>();
    Step();
    Step();
    // The view is about 17.8 units wide, so a control 38 units left of its centre is well outside.
    // The "gone" line still carries the rect last shown, 374 from the left, not a place off the
    // screen.
    camera->transform().SetPosition({40, 0, -10});  // the control is far off the screen
    Step();
    Step();
    // The control is now one unit right of the camera: 320 + 36 - 18 gives the 338 expected below.
    camera->transform().SetPosition({1, 0, -10});
    Step();
    Step();
    // 36 pixels a unit: the 1 x 1 box at x 2 is 36 pixels square, 72 right of the centre.
    EXPECT_EQ(ControlLines(), (std::vector<std::string>{
                                  "Next '' [374.0,162.0,36.0,36.0] shown",
                                  "Next '' [374.0,162.0,36.0,36.0] gone",
                                  "Next '' [338.0,162.0,36.0,36.0] shown",
                              }));
}

TEST_F(ControlsTest, AScriptWaitsForTheControlAndTapsItWhereverTheLayoutPutIt) {
    Button& b = MakeButton("Play", {-100, 40}, {60, 30});
    int clicks = 0;
    Subscription sub = b.onClick.AddListener([&] { ++clicks; });
    // Hidden before the script loads, so the first event has to wait for a control line that does
    // not exist yet.
    b.gameObject().SetActive(false);
    Script(R"([{"until": {"kind": "control", "name": "Play", "shown": true}, "after": 0.1,
                "kind": "tap", "control": "Play"},
               {"after": 0.5, "kind": "tap", "control": "Play"}])");
    RunUntil(0.5);
    EXPECT_EQ(clicks, 0) << "nothing to tap yet";
    b.gameObject().SetActive(true);
    // Leaves 0.25 s for the control line to appear, the 0.1 s after it and the tap. The second tap
    // must still be ahead here, or the count would already be 2.
    RunUntil(0.75);
    EXPECT_EQ(clicks, 1);
    // Moved between the two taps: the second one hits only if the script looks the control up when
    // it taps, not when it loads.
    b.GetComponent<RectTransform>()->anchoredPosition = {120, -60};  // a new layout
    RunUntil(1.5);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, AWaitThatRunsOutStopsTheScriptWithAnError) {
    testsupport::LogCapture log({LogType::Error});
    MakeButton("Level 1", {-50, 0}, {40, 20});
    MakeButton("Level 1", {50, 0}, {40, 20});
    Button& later = MakeButton("Later", {0, -60}, {40, 20});
    int clicks = 0;
    Subscription sub = later.onClick.AddListener([&] { ++clicks; });
    struct Case {
        const char* script;
        const char* error;
    };
    // Three ways to be stranded: a name two buttons share, a trace line that never comes, and a
    // control that does not exist. In the last case the second event is due at 0.1 s, before the
    // wait runs out, and must still not be delivered.
    const Case cases[] = {
        {R"([{"after": 0, "wait": 0.5, "kind": "tap", "control": "Level 1"},
             {"after": 0, "kind": "tap", "control": "Later"}])",
         "event 0 waited 0.5 s for one control 'Level 1' (2 are shown)"},
        {R"([{"until": {"kind": "menu", "state": "paused"}, "wait": 0.5, "kind": "key", "key": "escape"},
             {"after": 0, "kind": "tap", "control": "Later"}])",
         "event 0 waited 0.5 s for a trace line {\"kind\":\"menu\",\"state\":\"paused\"}"},
        {R"([{"time": 0, "wait": 0.5, "kind": "tap", "control": "Missing"},
             {"time": 0.1, "kind": "tap", "control": "Later"}])",
         "event 0 waited 0.5 s for the control 'Missing' to show and stand still"},
    };
    double t = 0;
    for (const Case& c : cases) {
        log.texts.clear();
        Script(c.script);
        // Two seconds a case is far more than the 0.5 s wait, so a second error or a late tap
        // would have time to show up.
        t += 2;
        RunUntil(t);
        ASSERT_EQ(log.texts.size(), 1u) << c.script;
        EXPECT_NE(log.texts[0].find(c.error), std::string::npos) << log.texts[0];
        EXPECT_NE(log.texts[0].find("the script stops there"), std::string::npos);
    }
    EXPECT_EQ(clicks, 0) << "nothing after a stranded wait is delivered";
}

}  // namespace
