// Sliders on their rails: where a tap or a swipe sends them, what stops them and where, balls
// met on the way and in the landing cell, the spots they block, and the rail's drawing. The
// shipped slider template is used, so its animation is what sets each slide out.

#include <cmath>
#include <filesystem>
#include <fstream>

#include "Game/Pieces/AlignTiledSprite.h"
#include "Game/Pieces/Character.h"
#include "Game/Pieces/Slider.h"
#include "Game/Pieces/Spot.h"
#include "Game/Timing/FollowAligned.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScreenMapping.h"
#include "engine/render/SpriteRenderer.h"
#include "game/balls/BallWorld.h"

namespace {

using balltest::BallWorld;
using engine::Vector2;

// Something under a slider that acts on any press or click it gets.
class PressCounter : public engine::Behaviour,
                     public engine::IPointerDownHandler,
                     public engine::IPointerClickHandler {
    RONDO_OBJECT(PressCounter, engine::Behaviour)
public:
    // Presses and clicks share one count, so a single complete tap would add two. The test that
    // uses it expects zero, so either handler firing is enough to fail it.
    int presses = 0;
    void OnPointerDown(engine::PointerEventData&) override { ++presses; }
    void OnPointerClick(engine::PointerEventData&) override { ++presses; }
};

// Common ground for the slider tests. A test builds a rail, adds sliders to it, places whatever
// stands in the way and runs two steps so that everything has started, then taps or swipes and
// steps until the slider rests. Positions are cell middles, so 2.5 lies in the cell from 2 to 3.
class SliderTest : public BallWorld {
protected:
    void SetUp() override {
        BallWorld::SetUp();
        AddSoundManager();
        sliderPrefab = eng().assets().Load<engine::Prefab>("prefabs/Slider.prefab.json");
        spotPrefab = eng().assets().Load<engine::Prefab>("prefabs/Spot.prefab.json");
        // A fatal failure here keeps the test body from running, so the helpers below can
        // dereference both templates without checking them again.
        ASSERT_TRUE(sliderPrefab && sliderPrefab->HasRoot() && spotPrefab && spotPrefab->HasRoot());
    }

    // A rail between the cell middles `end0` and `end1` (either order) with sliders at `at`.
    engine::GameObject& MakeRail(Vector2 end0, Vector2 end1) {
        // The comparison is exact, which works because callers pass the same literal for the
        // shared coordinate. A rail with unequal y values is treated as vertical.
        bool horizontal = end0.y == end1.y;
        auto& rail = engine::GameObject::Create("Rail");
        rail.transform().SetPosition({(end0.x + end1.x) / 2, (end0.y + end1.y) / 2, 0});
        auto& grid = rail.AddComponent<GridAligned>();
        for (Vector2 p : {end0, end1}) {
            auto& end = engine::GameObject::Create("End");
            end.transform().SetParent(&rail.transform(), false);
            // The world position is set after parenting, so each marker lands on its own point
            // although the rail itself sits halfway between them. Ends at 0.5 and 4.5 give a rail
            // at 2.5.
            end.transform().SetPosition({p.x, p.y, 0});
            auto& follow = end.AddComponent<FollowAligned>();
            follow.follow = &grid;
            follow.alignment =
                horizontal ? FollowAligned::Mode::Horizontal : FollowAligned::Mode::Vertical;
        }
        return rail;
    }

    // Puts a slider on a rail made by MakeRail. It is created as a child of the rail and
    // configured here before any step runs, because it leaves that parent when it starts.
    Slider& AddSlider(engine::GameObject& rail, Vector2 at, const char* name = "Slider") {
        engine::GameObject& go =
            engine::Instantiate(sliderPrefab->root(), engine::Vector3(at.x, at.y, 0),
                                engine::Quaternion::identity(), &rail.transform());
        go.SetName(name);
        auto* slider = go.GetComponent<Slider>();
        auto* follow = go.GetComponent<FollowAligned>();
        follow->follow = rail.GetComponent<GridAligned>();
        const auto& ends = slider->Limits();
        // The size check comes first so that a rail without exactly two ends is never indexed.
        // Such a rail falls through to vertical.
        bool horizontal = ends.size() == 2 &&
                          ends[0]->transform().position().y == ends[1]->transform().position().y;
        follow->alignment =
            horizontal ? FollowAligned::Mode::Horizontal : FollowAligned::Mode::Vertical;
        slider->SetHorizontal(horizontal);
        return *slider;
    }

    // The spot is placed at z 0.1, slightly further from the viewer than the sliders at z 0.
    Spot& MakeSpot(Vector2 at) {
        engine::GameObject& go = engine::Instantiate(
            spotPrefab->root(), engine::Vector3(at.x, at.y, 0.1f), engine::Quaternion::identity());
        return *go.GetComponent<Spot>();
    }

    // Frames until the slider rests again (at most `seconds`).
    void SlideOut(Slider& slider, double seconds = 3) {
        // The step comes before the check, so a slider that is already at rest costs one frame and
        // returns at once. With the default 3 seconds the loop gives up after about 150 frames,
        // and the failure it adds does not stop the test.
        for (double t = 0; t < seconds; t += 0.02) {
            Step(0.02);
            if (!slider.IsSliding()) return;
        }
        ADD_FAILURE() << "the slide never ended";
    }

    // Calls the click handler directly, without the input system, and returns when the slide is
    // over. Tests that watch a slide on its way, or run two at once, call OnPointerClick
    // themselves and do their own stepping.
    void Tap(Slider& slider) {
        engine::PointerEventData e;
        slider.OnPointerClick(e);
        SlideOut(slider);
    }

    static float X(const Slider& s) { return s.BodyPosition().x; }
    static float Y(const Slider& s) { return s.BodyPosition().y; }

    std::shared_ptr<engine::Prefab> sliderPrefab, spotPrefab;
};

TEST_F(SliderTest, TheFirstTapGoesToTheOtherEndAndFromBetweenTheEndsToEndOne) {
    struct Case {
        float start, end;
    } cases[] = {{4.5f, 0.5f}, {0.5f, 4.5f}, {2.5f, 4.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.start));
        // End markers listed right first: the slider orders them itself.
        auto& rail = MakeRail({4.5f, 0.5f}, {0.5f, 0.5f});
        Slider& slider = AddSlider(rail, {c.start, 0.5f});
        Steps(2);
        EXPECT_EQ(slider.transform().parent(), nullptr) << "the slider leaves its rail at start";
        // The markers were created with 4.5 first, so finding 0.5 at index 0 shows that the limits
        // are sorted by position and not by creation order.
        EXPECT_FLOAT_EQ(slider.Limits()[0]->transform().position().x, 0.5f);
        Tap(slider);
        EXPECT_NEAR(X(slider), c.end, 1e-4f);
        EXPECT_NEAR(Y(slider), 0.5f, 1e-4f);
        EXPECT_EQ(slider.gameObject().layer(), Layers::Slider());
        // The slider is no longer a child of its rail, so destroying the rail would not take it
        // along. Both go, and a step passes before the next case builds on the same cells.
        engine::Destroy(&slider.gameObject());
        engine::Destroy(&rail);
        Steps(1);
    }
}

struct SwipeCase {
    bool horizontal;
    float dx, dyUp;  // screen pixels, y up
    int target;      // the end it goes to, -1 for none
};

// A failing case names itself: "horizontal rail, swipe (29, 0) px".
void PrintTo(const SwipeCase& c, std::ostream* os) {
    *os << (c.horizontal ? "horizontal" : "vertical") << " rail, swipe (" << c.dx << ", " << c.dyUp
        << ") px";
}

class SliderSwipe : public SliderTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SliderSwipe, OnlyLongSwipesAlongTheRailMoveIt) {
    const SwipeCase c = GetParam();
    auto& rail =
        c.horizontal ? MakeRail({0.5f, 0.5f}, {4.5f, 0.5f}) : MakeRail({0.5f, 0.5f}, {0.5f, 4.5f});
    // Starting in the middle keeps the three outcomes apart: 2.5 means it stayed, 0.5 means end
    // zero and 4.5 means end one.
    Slider& slider = AddSlider(rail, {c.horizontal ? 2.5f : 0.5f, c.horizontal ? 0.5f : 2.5f});
    Steps(2);
    engine::PointerEventData e;
    e.pressPosition = {400, 300};
    // For example, dyUp -30 gives a release at y 330, below the press at 300, and sends a vertical
    // slider to end zero.
    e.position = {400 + c.dx, 300 - c.dyUp};  // screen pixels run downwards
    slider.OnEndDrag(e);
    // Checked before any step, so the handler itself has to start the slide. For a target of -1
    // the SlideOut that follows just runs one frame.
    EXPECT_EQ(slider.IsSliding(), c.target >= 0);
    SlideOut(slider);
    float along = c.horizontal ? X(slider) : Y(slider);
    float expected = c.target < 0 ? 2.5f : (c.target == 0 ? 0.5f : 4.5f);
    EXPECT_NEAR(along, expected, 1e-4f);
}

// The pairs bracket the limits. 29 px does nothing and 30 px moves it. (24, 18) is also 30 px
// long, so the length of the whole swipe counts and not just its part along the rail. (40, 10) is
// long enough but runs mostly across a vertical rail.
INSTANTIATE_TEST_SUITE_P(
    Swipes, SliderSwipe,
    ::testing::Values(SwipeCase{true, 29, 0, -1}, SwipeCase{true, 30, 0, 1},
                      SwipeCase{true, -30, 0, 0}, SwipeCase{true, 24, 18, 1},
                      SwipeCase{true, 30, 30, -1},  // 45 degrees: across for a horizontal one
                      SwipeCase{false, 30, 30, 1},  // and along for a vertical one
                      SwipeCase{false, 0, -30, 0}, SwipeCase{false, 0, 29, -1},
                      SwipeCase{false, 40, 10, -1}));

// Every rule that stops a slide, on a horizontal rail and on a vertical one: a position along
// the rail is `along` on x or on y, with the other coordinate in the first row or column.
class SliderStops : public SliderTest, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter picks the rail's axis, so each SliderStops test runs twice with the same
    // numbers along x and along y.
    static bool Horizontal() { return GetParam(); }
    static Vector2 At(float along) {
        return Horizontal() ? Vector2{along, 0.5f} : Vector2{0.5f, along};
    }
    static float Along(const Slider& s) { return Horizontal() ? X(s) : Y(s); }
    engine::GameObject& Rail(float from, float to) { return MakeRail(At(from), At(to)); }
};

TEST_P(SliderStops, ABlockHalfwayStopsTheSlideInTheMiddleOfItsCellAndTheNextTapGoesBack) {
    auto& rail = Rail(0.5f, 5.5f);
    Slider& slider = AddSlider(rail, At(0.5f));
    // The block fills the cell from 3 to 4, so the last free cell on the way to 5.5 is the one
    // around 2.5.
    MakeBlock(At(3.5f));
    Steps(2);
    Tap(slider);
    EXPECT_NEAR(Along(slider), 2.5f, 1e-4f) << "back at the middle of the cell it was in";
    EXPECT_EQ(slider.nextTargetIndex, 0) << "not at an end: the next slide goes back";
    Tap(slider);
    EXPECT_NEAR(Along(slider), 0.5f, 1e-4f);
    EXPECT_EQ(slider.nextTargetIndex, 1);
}

TEST_P(SliderStops, ABlockRightInFrontKeepsItInPlaceAndTurnsItsNextSlideAround) {
    auto& rail = Rail(0.5f, 4.5f);
    // The slider starts between the ends, so its first tap aims at end one, straight into the
    // block. The blocked attempt still flips the next target to end zero, which the second tap
    // then reaches.
    Slider& slider = AddSlider(rail, At(1.5f));
    MakeBlock(At(2.5f));
    Steps(2);
    Tap(slider);
    EXPECT_NEAR(Along(slider), 1.5f, 1e-4f);
    EXPECT_EQ(slider.nextTargetIndex, 0);
    Tap(slider);
    EXPECT_NEAR(Along(slider), 0.5f, 1e-4f);
}

TEST_P(SliderStops, AnEndNextToAWallIsReachedWithoutTouchingTheWall) {
    // The last step lands on the end instead of passing it into the wall's cell.
    auto& rail = Rail(0.5f, 3.5f);
    Slider& slider = AddSlider(rail, At(0.5f));
    MakeBlock(At(4.5f));
    Steps(2);
    // The final position alone would hide a slide that overshoots and comes back, so the largest
    // position seen in any frame is kept as well.
    float furthest = 0;
    engine::PointerEventData e;
    slider.OnPointerClick(e);
    for (int i = 0; i < 100 && slider.IsSliding(); ++i) {
        Step(0.02);
        furthest = std::max(furthest, Along(slider));
    }
    EXPECT_NEAR(Along(slider), 3.5f, 1e-4f);
    EXPECT_LE(furthest, 3.5f + 1e-4f);
}

TEST_P(SliderStops, SlidersOfOneOrientationThatMeetBothStopInTheirCells) {
    auto& rail = Rail(0.5f, 6.5f);
    Slider& a = AddSlider(rail, At(0.5f), "A");
    Slider& b = AddSlider(rail, At(6.5f), "B");
    Steps(2);
    engine::PointerEventData e;
    // Both slides are started before any step. Using Tap would let A finish before B set out, and
    // they would not meet on the move.
    a.OnPointerClick(e);
    b.OnPointerClick(e);
    for (int i = 0; i < 150 && (a.IsSliding() || b.IsSliding()); ++i) Step(0.02);
    EXPECT_FALSE(a.IsSliding() || b.IsSliding());
    for (const Slider* s : {&a, &b})
        EXPECT_NEAR(Along(*s) - std::floor(Along(*s)), 0.5f, 1e-4f) << "a cell middle";
    EXPECT_GE(Along(b) - Along(a), 1 - 1e-4f) << "they stop in cells of their own";
    // The gap at the start is 6.5 - 0.5 = 6, so a smaller one shows that they closed in on each
    // other. The check above keeps B ahead of A by at least a cell.
    EXPECT_LT(Along(b) - Along(a), 6) << "and neither reached its end";
}

TEST_P(SliderStops, AnOccupiedSpotAheadStopsTheSlideInTheCellBeforeIt) {
    auto& rail = Rail(0.5f, 5.5f);
    Slider& slider = AddSlider(rail, At(0.5f));
    Spot& held = MakeSpot(At(4.5f));
    auto& someone = engine::GameObject::Create("Someone");
    // The character's object is never moved to the spot. Being registered as the occupant is what
    // makes the spot stop the slide.
    held.SetOccupant(&someone.AddComponent<Character>());
    Steps(2);
    Tap(slider);
    EXPECT_NEAR(Along(slider), 3.5f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(BothRails, SliderStops, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& rail) {
                             return rail.param ? "Horizontal" : "Vertical";
                         });

// H starts 3 units from the crossing at (3.5, 3.5) and V starts 2 units from it. H therefore gives
// way and rests at 2.5, the cell before the crossing, while V runs on to its far end at 0.5.
TEST_F(SliderTest, OfTwoCrossingSlidersTheOneFurtherFromTheOtherStops) {
    auto& across = MakeRail({0.5f, 3.5f}, {6.5f, 3.5f});
    auto& down = MakeRail({3.5f, 0.5f}, {3.5f, 5.5f});
    Slider& h = AddSlider(across, {0.5f, 3.5f}, "H");
    Slider& v = AddSlider(down, {3.5f, 5.5f}, "V");
    Steps(2);
    engine::PointerEventData e;
    h.OnPointerClick(e);
    v.OnPointerClick(e);
    for (int i = 0; i < 150 && (h.IsSliding() || v.IsSliding()); ++i) Step(0.02);
    // V is through the crossing by the time H gets there: H, with more way to go, stops.
    EXPECT_NEAR(X(h), 2.5f, 1e-4f);
    EXPECT_NEAR(Y(v), 0.5f, 1e-4f);
}

TEST_F(SliderTest, ABallThatReachesASlidingSliderIsRetiredAndOneAtRestIsTurnedBack) {
    auto& rail = MakeRail({0.5f, 0.5f}, {4.5f, 0.5f});
    Slider& slider = AddSlider(rail, {2.5f, 0.5f});
    Steps(2);
    // Hands the slider a collision built by hand, so the outcome depends on the slider's state and
    // not on the ball actually travelling there. The point (2, 0.5) is the left edge of the
    // slider's cell, which spans x 2 to 3.
    auto meet = [&](Ball& ball) {
        Ball::Collision c;
        c.ball = &ball;
        c.block = &slider;
        c.config = config;
        c.point = {2, 0.5f};
        c.clock = Now();
        c.comingFrom = Direction::Left;
        c.headingFor = Direction::Up;
        return slider.ResolveCollision(c);
    };
    Ball& resting = Launch({1.9f, 0.4f}, {1, 1}, Now());
    EXPECT_TRUE(meet(resting));
    EXPECT_LT(resting.MoveDirection().x, 0) << "turned back";
    // A death clock of 0 stands for a ball that is to be retired, so a ball that bounced must have
    // some other value.
    EXPECT_NE(BallProbe::DeathClock(resting), 0);

    // Sets the state without starting a slide, so the slider is still at 2.5 and the second
    // meeting differs from the first in this flag alone.
    slider.SetIsSliding(true);
    Ball& sliding = Launch({1.9f, 0.4f}, {1, 1}, Now());
    EXPECT_FALSE(meet(sliding));
    EXPECT_EQ(BallProbe::DeathClock(sliding), 0) << "retired in its next step";
}

TEST_F(SliderTest, EveryBallInTheLandingCellIsRetiredOnArrival) {
    auto& rail = MakeRail({0.5f, 0.5f}, {4.5f, 0.5f});
    Slider& slider = AddSlider(rail, {0.5f, 0.5f});
    Steps(2);
    engine::PointerEventData e;
    slider.OnPointerClick(e);
    while (slider.IsSliding() && X(slider) < 3.6f) Step(0.02);
    // Leaving the slider behind (up and to the right), so the slide itself never takes it.
    Ball& ball = Launch({4.1f, 0.75f}, {1, 1}, Now());
    // The ball is checked before each step, so it must be alive in all frames where the slider is
    // still moving. The step that ends the slide is the one that has to retire it.
    while (slider.IsSliding()) {
        EXPECT_NE(BallProbe::DeathClock(ball), 0)
            << "alive until the slider lands, at x " << X(slider);
        Step(0.02);
    }
    EXPECT_NEAR(X(slider), 4.5f, 1e-4f);
    EXPECT_EQ(BallProbe::DeathClock(ball), 0);
}

TEST_F(SliderTest, AnOccupiedSpotAheadStopsTheSlideAFreeOneIsBlockedOnlyWhileCovered) {
    auto& rail = MakeRail({0.5f, 0.5f}, {5.5f, 0.5f});
    Slider& slider = AddSlider(rail, {0.5f, 0.5f});
    Spot& free = MakeSpot({1.5f, 0.5f});
    Spot& held = MakeSpot({4.5f, 0.5f});
    auto& someone = engine::GameObject::Create("Someone");
    held.SetOccupant(&someone.AddComponent<Character>());
    Steps(2);
    engine::PointerEventData e;
    slider.OnPointerClick(e);
    bool blockedWhilePassing = false;
    for (int i = 0; i < 100 && slider.IsSliding(); ++i) {
        Step(0.02);
        // Samples while the slider is within 0.3 of the spot's middle, from x 1.2 to 1.8. One
        // blocked frame in that range is enough, since the flag is never cleared.
        if (std::fabs(X(slider) - 1.5f) < 0.3f) blockedWhilePassing |= free.IsBlocked();
    }
    EXPECT_NEAR(X(slider), 3.5f, 1e-4f) << "stopped in the cell before the occupied spot";
    EXPECT_TRUE(blockedWhilePassing);
    Steps(1);
    EXPECT_FALSE(free.IsBlocked()) << "passed over and left";
    EXPECT_EQ(free.gameObject().layer(), Layers::Spot());

    // Sent back onto the free spot, the slider rests on it and keeps it blocked.
    auto& back = MakeRail({1.5f, 2.5f}, {1.5f, 0.5f});
    // The first slider rests at 3.5, out of the way. This one starts at its upper end, so one tap
    // takes it down to 0.5 and onto the free spot.
    Slider& vertical = AddSlider(back, {1.5f, 2.5f});
    Steps(2);
    Tap(vertical);
    Steps(2);
    EXPECT_NEAR(Y(vertical), 0.5f, 1e-4f);
    EXPECT_TRUE(free.IsBlocked());
    EXPECT_EQ(free.gameObject().layer(), Layers::BlockedSpot());
}

// Blocks are counted, not merely flagged. The count runs 1, 2, 1, 0 and the layer returns to the
// free one at 0. With a plain flag the third call would already free the spot while one holder
// remained.
TEST_F(SliderTest, ASpotBlockedTwiceStaysBlockedUntilBothLetGo) {
    Spot& spot = MakeSpot({1.5f, 1.5f});
    const bool steps[] = {true, true, false, false};
    const int layers[] = {Layers::BlockedSpot(), Layers::BlockedSpot(), Layers::BlockedSpot(),
                          Layers::Spot()};
    const int counts[] = {1, 2, 1, 0};
    for (int i = 0; i < 4; ++i) {
        spot.Block(nullptr, steps[i]);
        EXPECT_EQ(spot.BlockCount(), counts[i]);
        EXPECT_EQ(spot.gameObject().layer(), i < 3 ? layers[i] : Layers::Spot());
    }
}

TEST_F(SliderTest, ASwipeOrATapOnASliderNeverReachesWhatLiesUnderIt) {
    auto& under = engine::GameObject::Create("Under");
    // The counter lies at the very place where the scripted drag is pressed, so a press passed on
    // through the slider would be counted.
    under.transform().SetPosition({2.5f, 0.5f, 0.5f});  // further from the viewer
    under.AddComponent<engine::BoxCollider2D>().SetIsTrigger(true);
    auto& counter = under.AddComponent<PressCounter>();
    auto& rail = MakeRail({2.5f, 0.5f}, {2.5f, 3.5f});
    Slider& slider = AddSlider(rail, {2.5f, 0.5f});
    Steps(2);

    auto file = testsupport::PerTestPath("rondo-swipe", ".input.json");
    std::ofstream(file)
        << R"([{"time": 0.2, "kind": "drag", "world": [2.5, 0.5], "to": [2.5, 1.5], "duration": 0.1},
                               {"time": 1.5, "kind": "tap", "world": [2.5, 3.5]}])";
    auto* input = engine::InputSystem::Current();
    ASSERT_NE(input, nullptr);
    // Unlike Tap, this sends the gestures through the input system, which is what decides who
    // receives a press.
    input->LoadScript(file.string());
    // The slider rests until the scripted drag has ended, and SlideOut would return after one
    // frame if called now. The loop waits up to 50 frames, about a second, for the slide to begin.
    for (int i = 0; i < 50 && !slider.IsSliding(); ++i) Step(0.02);
    SlideOut(slider);
    EXPECT_NEAR(Y(slider), 3.5f, 1e-4f) << "the swipe up sent it to the upper end";
    while (engine::Time::unscaledTime() < 1.6) Step(0.02);
    // The clock has passed 1.5, the time of the scripted tap, which is aimed at the upper end
    // where the slider came to rest.
    EXPECT_TRUE(slider.IsSliding()) << "a tap sends it back";
    SlideOut(slider);
    EXPECT_NEAR(Y(slider), 0.5f, 1e-4f);
    EXPECT_EQ(counter.presses, 0) << "what lies under it never heard a press";
}

TEST_F(SliderTest, TheRailIsDrawnFromEndToEndAndHalfAUnitPastEach) {
    auto& rail = MakeRail({0.5f, 1.5f}, {4.5f, 1.5f});
    Slider& slider = AddSlider(rail, {0.5f, 1.5f});
    auto& track = engine::GameObject::Create("Track");
    auto& sprite = track.AddComponent<engine::SpriteRenderer>();
    sprite.drawMode = engine::SpriteDrawMode::Tiled;
    sprite.size = {0.6f, 1};
    track.AddComponent<AlignTiledSprite>().slider = &slider;
    Steps(2);
    EXPECT_FLOAT_EQ(track.GetComponent<AlignTiledSprite>()->Length(), 4);
    EXPECT_FLOAT_EQ(sprite.size.x, 0.6f);
    // The ends are 4 apart and half a unit is added at each, so 4 + 0.5 + 0.5 = 5. The width of
    // 0.6 stays as it was set.
    EXPECT_FLOAT_EQ(sprite.size.y, 5);
    EXPECT_NEAR(track.transform().position().x, 2.5f, 1e-5f);
    EXPECT_NEAR(track.transform().position().y, 1.5f, 1e-5f);
    // The sprite is long along its own y, so on a horizontal rail it has to be turned by a
    // quarter. The absolute value accepts a turn either way.
    engine::Vector3 along = track.transform().rotation() * engine::Vector3{0, 1, 0};
    EXPECT_NEAR(std::fabs(along.x), 1, 1e-5f) << "the sprite's length runs along x";
}

}  // namespace
