// Pointer events from scripted input: taps, drags, the drag threshold, who receives what.

#include <filesystem>
#include <fstream>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScreenMapping.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Records every pointer event as "kind@frame".
class PointerLog : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
    RONDO_OBJECT(PointerLog, Behaviour)
public:
    std::vector<std::string> calls;
    // A copy of the data as the latest handler saw it, not a view of the live pointer; changes
    // made after the call do not reach it.
    PointerEventData last;
    void OnPointerDown(PointerEventData& e) override { Add("down", e); }
    void OnPointerUp(PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(PointerEventData& e) override { Add("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Add("begin", e); }
    void OnDrag(PointerEventData& e) override {
        // Consecutive drags read as one entry.
        if (calls.empty() || calls.back().rfind("drag", 0) != 0) Add("drag", e);
        // Needed when the entry was skipped, since then Add has not stored the data.
        last = e;
    }
    void OnEndDrag(PointerEventData& e) override { Add("end", e); }

private:
    void Add(const char* kind, const PointerEventData& e) {
        calls.push_back(std::string(kind) + "@" + std::to_string(Time::frameCount()));
        last = e;
    }
};

// Takes clicks, and drags only to claim them, as a slider does.
class DragClaimer : public Behaviour,
                    public IPointerClickHandler,
                    public IBeginDragHandler,
                    public IEndDragHandler {
    RONDO_OBJECT(DragClaimer, Behaviour)
public:
    std::vector<std::string> calls;
    void OnPointerClick(PointerEventData&) override { calls.push_back("click"); }
    // Empty, yet the handler must stay: with it the object takes part in the drag and gets
    // OnEndDrag in place of a click.
    void OnBeginDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData& e) override {
        // The distance from the press along x in pixels, cut to a whole number: pressed at 640 and
        // released at 680 gives "end 40".
        calls.push_back("end " +
                        std::to_string(static_cast<int>(e.position.x - e.pressPosition.x)));
    }
};

// Records the mouse entering and leaving.
class HoverLog : public Behaviour, public IPointerEnterHandler, public IPointerExitHandler {
    RONDO_OBJECT(HoverLog, Behaviour)
public:
    // Must be set before the first event, as the handlers use it unchecked. Several objects can
    // share one list, which then shows the order between them.
    std::vector<std::string>* calls = nullptr;
    void OnPointerEnter(PointerEventData&) override {
        calls->push_back("enter " + gameObject().name());
    }
    void OnPointerExit(PointerEventData&) override {
        calls->push_back("exit " + gameObject().name());
    }
};

class PointerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        Start(testsupport::TestOptions());
        eng().AddSystem<PhysicsWorld2D>(eng().settings());
        input = &eng().AddSystem<InputSystem>();
    }
    void Script(const std::string& json) {
        std::filesystem::path file = testsupport::PerTestPath("rondo-pointer", ".input.json");
        std::ofstream(file) << json;
        input->LoadScript(file.string());
    }
    // Puts a box collider and the handler on one new object, so that a pointer at that point
    // reaches it. The default box is one unit wide: at {2, 0} it covers x from 1.5 to 2.5.
    template <class Handler>
    Handler& Target(const std::string& name, Vector2 at, Vector2 size = {1, 1}) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition({at.x, at.y, 0});
        go.AddComponent<BoxCollider2D>().SetSize(size);
        return go.AddComponent<Handler>();
    }
    static Vector2 Screen(Vector2 world) {
        return ScreenMapping::Main().WorldToScreenPoint({world.x, world.y, 0});
    }

    InputSystem* input = nullptr;
};

TEST_F(PointerTest, TapGivesDownUpAndClickAtTheFirstFramesAtOrAfterItsTime) {
    auto& button = Target<PointerLog>("Button", {0.5f, 1.5f});
    Script(R"([{"time": 0.1, "kind": "tap", "world": [0.5, 1.5]}])");
    RunUntil(0.5);
    // Frame 6 is at 0.1 s; the release waits for the next frame.
    EXPECT_EQ(button.calls, (std::vector<std::string>{"down@6", "up@7", "click@7"}));
    EXPECT_EQ(button.last.pointerId, -1);
    EXPECT_EQ(button.last.clickCount, 1);
    EXPECT_EQ(button.last.pressEventCamera, &ScreenMapping::Main());
    EXPECT_NEAR(button.last.worldPosition.y, 1.5f, 1e-4f);
}

TEST_F(PointerTest, APressCameraThatGoesInMidDragIsNeverHandedOut) {
    auto& piece = Target<PointerLog>("Piece", {0, 0});
    auto camera = std::make_unique<FixedOrthographicMapping>(1280, 720, 5);
    ScreenMapping::SetMain(camera.get());
    Script(R"([{"time": 0.1, "kind": "drag", "world": [0, 0], "to": [2, 0], "duration": 0.5}])");
    // Stops at 0.3 s, between the press at 0.1 s and the end at 0.6 s, so the camera changes while
    // the drag is under way.
    RunUntil(0.3);
    EXPECT_EQ(piece.last.pressEventCamera, camera.get());
    // The camera goes (as a destroyed camera unregisters itself) while the drag goes on.
    ScreenMapping::SetMain(nullptr);
    // Freed only after it was unregistered, so Main does not refer to a dead object in between.
    camera.reset();
    RunUntil(1);
    EXPECT_EQ(piece.calls.back(), "end@36");
    // The event must name the mapping that is main now; a pointer kept from the press would lead
    // to the freed camera.
    EXPECT_EQ(piece.last.pressEventCamera, &ScreenMapping::Main());
}

TEST_F(PointerTest, DragStaysWithItsObjectOffItAndNeverClicks) {
    auto& piece = Target<PointerLog>("Piece", {0, 0});
    auto& other = Target<PointerLog>("Other", {2, 0});
    Script(R"([{"time": 0.1, "kind": "drag", "world": [0, 0], "to": [2, 0], "duration": 0.5}])");
    RunUntil(1);
    // Down at frame 6; the moves from frame 7 go 4.8 pixels a frame and pass the 10 pixel
    // threshold in frame 9; the end is reached at 0.6 s, frame 36.
    EXPECT_EQ(piece.calls,
              (std::vector<std::string>{"down@6", "begin@9", "drag@9", "up@36", "end@36"}));
    EXPECT_TRUE(other.calls.empty()) << "the pointer ended over Other, but the drag was Piece's";
    EXPECT_EQ(piece.last.position, Screen({2, 0}));
    EXPECT_EQ(piece.last.pressPosition, Screen({0, 0}));
    // The raycast follows what is under the pointer even while the drag events go to Piece.
    EXPECT_EQ(piece.last.pointerCurrentRaycast.get(), &other.gameObject());
}

struct ThresholdCase {
    const char* name;
    float movePixels;
    bool claimer;  // a DragClaimer instead of a full PointerLog
    std::vector<std::string> expected;
};

// The drag lasts 0.1 s, six frames after the press in frame 6. With 18 pixels that is 3 a frame,
// so frame 10 is at 12 and the first past the threshold of 10. A move of exactly 10 does not pass
// it and stays a click.
const ThresholdCase THRESHOLD_CASES[] = {
    {"SmallMoveIsAClick", 5, false, {"down@6", "up@12", "click@12"}},
    {"MoveAtTheThresholdIsAClick", 10, false, {"down@6", "up@12", "click@12"}},
    {"LargerMoveIsADrag", 18, false, {"down@6", "begin@10", "drag@10", "up@12", "end@12"}},
    {"ClaimerTakesASwipe", 40, true, {"end 40"}},
    {"ClaimerTakesATap", 0, true, {"click"}},
};

void PrintTo(const ThresholdCase& c, std::ostream* os) {
    *os << c.name;
}

class DragThreshold : public PointerTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(DragThreshold, DecidesBetweenClickAndDrag) {
    const ThresholdCase& c = GetParam();
    // Both handler types keep a list of strings, so a pointer to it lets the rest of the test
    // treat them alike.
    std::vector<std::string>* calls = nullptr;
    if (c.claimer)
        calls = &Target<DragClaimer>("Slider", {0, 0}).calls;
    else
        calls = &Target<PointerLog>("Piece", {0, 0}).calls;
    // Pixel (640, 360) lies over the object at the world origin. to_string writes 640 + 18 as
    // 658.000000, which is still a valid JSON number.
    Script(R"([{"time": 0.1, "kind": "drag", "screen": [640, 360], "to": [)" +
           std::to_string(640 + c.movePixels) + R"(, 360], "duration": 0.1}])");
    RunUntil(0.5);
    EXPECT_EQ(*calls, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Moves, DragThreshold, ::testing::ValuesIn(THRESHOLD_CASES),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(PointerTest, HandlersAreFoundUpTheParentsAndOnlyEnabledOnesHear) {
    GameObject& block = GameObject::Create("Block");
    auto& handler = block.AddComponent<PointerLog>();
    auto& sleeping = block.AddComponent<PointerLog>();
    // Two handlers of the same type sit on one object; being disabled is what sets this one apart.
    sleeping.SetEnabled(false);
    GameObject& face = GameObject::Create("Face");
    face.transform().SetParent(&block.transform());
    // The collider is on the child and the handlers are on the parent, so the press has to climb
    // from Face to Block.
    face.AddComponent<BoxCollider2D>();
    Script(R"([{"time": 0, "kind": "down", "world": [0.2, 0.2]}])");
    RunUntil(0.1);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"down@1"}));
    EXPECT_TRUE(sleeping.calls.empty());
    EXPECT_EQ(handler.last.pointerPress.get(), nullptr) << "set after the down handlers ran";
    // The live data of the mouse, read after the frame, names the object that had the handler,
    // Block, and not Face with the collider.
    const PointerEventData* mouse = input->eventSystem().GetPointer(-1);
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->pointerPress.get(), &block);
}

// A raycaster over everything, as the interface layer is.
class Overlay final : public IRaycaster {
public:
    // Answers each raycast with this one object, wherever the pointer is; the object must outlive
    // the overlay.
    explicit Overlay(GameObject& go) : _go(go) {}
    int priority() const override { return 100; }
    void Raycast(const PointerEventData&, std::vector<RaycastResult>& out) override {
        out.push_back({&_go, 0});
    }

private:
    GameObject& _go;
};

TEST_F(PointerTest, HigherPriorityRaycasterGoesFirst) {
    auto& world = Target<PointerLog>("World", {0, 0});
    GameObject& panel = GameObject::Create("Panel");
    auto& ui = panel.AddComponent<PointerLog>();
    Overlay overlay(panel);
    // The event system gets the address of a local, so the overlay has to be removed before the
    // test ends.
    input->eventSystem().AddRaycaster(&overlay);
    Script(
        R"([{"time": 0, "kind": "tap", "world": [0, 0]}, {"time": 0.2, "kind": "tap", "world": [0, 0]}])");
    RunUntil(0.1);
    // Taken out between the taps: the first, in frame 1, went to Panel, and the second, at 0.2 s
    // in frame 12, now reaches World.
    input->eventSystem().RemoveRaycaster(&overlay);
    RunUntil(0.4);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"down@1", "up@2", "click@2"}));
    EXPECT_EQ(world.calls, (std::vector<std::string>{"down@12", "up@13", "click@13"}));
}

TEST_F(PointerTest, DoubleTapCountsClicks) {
    auto& button = Target<PointerLog>("Button", {0, 0});
    Script(
        R"([{"time": 0, "kind": "tap", "world": [0, 0]}, {"time": 0.1, "kind": "tap", "world": [0, 0]},
               {"time": 1, "kind": "tap", "world": [0, 0]}])");
    // The second tap comes 0.1 s after the first and is finished by frame 7; the third starts 0.9
    // s later and counts from 1 again.
    RunUntil(0.2);
    EXPECT_EQ(button.last.clickCount, 2);
    RunUntil(1.2);
    EXPECT_EQ(button.last.clickCount, 1) << "too late for a double tap";
}

TEST_F(PointerTest, TheEventMaskLetsATapThroughABallToThePieceUnderIt) {
    ProjectSettings& settings = eng().settings();
    settings.layers[6] = "Ball";
    settings.layers[7] = "Block";
    auto& piece = Target<PointerLog>("Piece", {0.5f, 0.5f});
    piece.gameObject().SetLayer(7);
    // A ball made later over the piece: without a mask it is the first hit.
    auto& ball = Target<PointerLog>("Ball", {0.5f, 0.5f}, {0.4f, 0.4f});
    ball.gameObject().SetLayer(6);
    Script(R"([{"time": 0.1, "kind": "tap", "world": [0.5, 0.5]},
               {"time": 0.5, "kind": "tap", "world": [0.5, 0.5]}])");
    RunUntil(0.3);
    EXPECT_EQ(ball.calls.size(), 3u) << "every layer takes pointer events by default";
    EXPECT_TRUE(piece.calls.empty());
    // Bits 0 and 7 are set, 129 in all, and bit 6 is clear, so the ball's layer is skipped. The
    // change is made on the running engine and has to count for the next tap.
    settings.eventMask = (1u << 0) | (1u << 7);
    RunUntil(0.7);
    EXPECT_EQ(ball.calls.size(), 3u);
    EXPECT_EQ(piece.calls, (std::vector<std::string>{"down@30", "up@31", "click@31"}));
}

TEST_F(PointerTest, TheMouseEntersAndLeavesWhatItMovesOverTouchesDoNot) {
    std::vector<std::string> calls;
    auto& a = Target<HoverLog>("A", {0, 0});
    auto& b = Target<HoverLog>("B", {2, 0});
    a.calls = b.calls = &calls;
    // The child has a collider but no handler, so hits on it count for A, and moving between the
    // two boxes is neither an exit nor a second enter.
    GameObject& child = GameObject::Create("Child of A");
    child.transform().SetParent(&a.transform(), false);
    child.AddComponent<BoxCollider2D>().SetSize({0.5f, 0.5f});
    // The mouse drag carries the pointer from A to B, the move to (5, 5) leaves both, and the
    // closing tap is a finger over A that may add nothing.
    Script(R"([{"time": 0.1, "kind": "move", "world": [0, 0]},
               {"time": 0.2, "kind": "move", "world": [0.1, 0]},
               {"time": 0.3, "kind": "drag", "world": [0, 0], "to": [2, 0], "duration": 0.2},
               {"time": 0.8, "kind": "move", "world": [5, 5]},
               {"time": 1.0, "kind": "tap", "world": [0, 0], "pointer": 0}])");
    RunUntil(1.2);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter A", "exit A", "enter B", "exit B"}));
}

TEST_F(PointerTest, TwoFingersOnTheScreenDragTwoObjectsAtOnceEachUnderItsOwnPointer) {
    auto& left = Target<PointerLog>("Left", {-2, 0});
    auto& right = Target<PointerLog>("Right", {2, 0});
    // SDL's touch events, as the event pump hands them over: fingers by device id, positions as
    // fractions of the window.
    auto finger = [&](Uint32 type, SDL_FingerID id, Vector2 world) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        // SDL gives finger positions from 0 to 1: a point at pixel 320 of a window 1280 wide is
        // sent as 0.25.
        Vector2 p = Screen(world);
        e.tfinger.x = p.x / static_cast<float>(ScreenMapping::Main().pixelWidth());
        e.tfinger.y = p.y / static_cast<float>(ScreenMapping::Main().pixelHeight());
        input->HandleSdlEvent(e);
    };
    // Device ids 70 and 71 are far from 0 and 1, so an id used directly as the pointer number
    // would fail the checks at the end.
    finger(SDL_FINGERDOWN, 70, {-2, 0});
    Step();
    finger(SDL_FINGERDOWN, 71, {2, 0});
    Step();
    // The fingers move in opposite directions, one unit each over ten frames, so events given to
    // the wrong pointer would show in the final positions.
    for (int i = 1; i <= 10; ++i) {
        finger(SDL_FINGERMOTION, 70, {-2, 0.1f * static_cast<float>(i)});
        finger(SDL_FINGERMOTION, 71, {2, -0.1f * static_cast<float>(i)});
        Step();
    }
    // The later finger lifts first; its release may not end the drag of the other.
    finger(SDL_FINGERUP, 71, {2, -1});
    Step();
    EXPECT_TRUE(input->eventSystem().IsPointerPressed(0)) << "the first finger still holds on";
    finger(SDL_FINGERUP, 70, {-2, 1});
    Step();
    // Drops the frame numbers, as only the sequence is compared here.
    auto kinds = [](const PointerLog& log) {
        std::vector<std::string> out;
        for (const std::string& c : log.calls) out.push_back(c.substr(0, c.find('@')));
        return out;
    };
    const std::vector<std::string> drag = {"down", "begin", "drag", "up", "end"};
    EXPECT_EQ(kinds(left), drag);
    EXPECT_EQ(kinds(right), drag);
    EXPECT_EQ(left.last.pointerId, 0);
    EXPECT_EQ(right.last.pointerId, 1) << "the lowest free number, as phones number their touches";
    EXPECT_NEAR(left.last.worldPosition.y, 1, 1e-3f);
    EXPECT_NEAR(right.last.worldPosition.y, -1, 1e-3f);
}

}  // namespace
