// The pause menu and continue prompt on the shipped state machine: opening on Escape and on
// focus loss or a system pause only in a level, the continue prompt's timeout, hold and
// unskippable time on unscaled time, pausing when configured, the mute kept across runs, and
// the repeating button.

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Video/VideoPlayerState.h"
#include "Platform/Locator.h"
#include "Platform/Native/FileManagerNativeText.h"
#include "SceneManagement/SceneEvents.h"
#include "UI/AdvanvedButton.h"
#include "UI/ContinueTimeoutOverride.h"
#include "UI/LevelSelection.h"
#include "UI/Menu.h"
#include "UI/OptionSwitch.h"
#include "engine/core/Time.h"
#include "engine/input/EventSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/video/VideoPlayer.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

// Runs the menu on its shipped animator controller and mixer, feeding it raw input and scene
// events and stepping frames between them. Boot builds one run of the game on a data folder that
// outlives it, so a test can boot again to see what was saved. Enter tells the menu which kind of
// scene it is in, which decides whether it acts as the pause menu or as the continue prompt; the
// tests then read its state and the count of continues. The layout tests at the end need no menu:
// the level grid is computed without an engine, and the option row on a plain one.
class MenuTest : public testsupport::EngineTest {
protected:
    // The folder is emptied here and not in Boot: a mute saved by an earlier run of the test must
    // not leak in, but one saved before a second Boot must survive.
    void SetUp() override {
        dataDir = testsupport::PerTestPath("menu-data").string();
        std::filesystem::remove_all(dataDir);
        Boot();
    }
    // A fresh engine on the same data folder: the next run of the game.
    void Boot() {
        auto options = testsupport::TestOptions(true, RONDO_CONTENT_DIR);
        options.dataDir = dataDir;
        Start(options);
        auto& services = GameObject::Create("Services");
        services.AddComponent<Platform::Locator>().file.Assign(
            std::make_shared<Platform::Native::FileManagerNativeText>());
        events = &services.AddComponent<SceneEvents>();
        auto& go = GameObject::Create("Menu");
        go.SetActive(false);
        auto& animator = go.AddComponent<engine::Animator>();
        animator.SetController(
            eng().assets().Load<engine::AnimatorController>("ui/Menu.controller.json"));
        // Lets the state machine move on while the time scale is 0; otherwise a menu that pauses
        // the game would stop itself as well.
        animator.SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
        menu = &go.AddComponent<Menu>();
        menu->mixer = eng().assets().Load<engine::AudioMixer>("audio/Main.mixer.json");
        // A failed ASSERT returns from Boot only, before the menu is activated.
        ASSERT_TRUE(menu->mixer);
        continued = 0;
        // The subscription is kept in a member so that it outlasts Boot; the next Boot replaces it
        // with one on the new menu.
        _continued = menu->onContinue.AddListener([this] { ++continued; });
        go.SetActive(true);
        Step();
    }
    // The type goes first, so that the menu already knows whether it is in a level when the scene
    // change resets it.
    void Enter(bool level) {
        events->typeChanged.Invoke(level);
        events->sceneChanged.Invoke();
    }
    // Each event gets a frame of its own, so the menu has handled it when Push returns. For Focus,
    // value true means gained; for Pause, true means paused.
    void Push(engine::RawInputEvent::Kind kind, bool value = false,
              engine::KeyCode key = engine::KeyCode::Escape) {
        engine::RawInputEvent e;
        e.kind = kind;
        e.key = key;
        e.value = value;
        engine::InputSystem::Current()->Push(e);
        Step();
    }
    // Down and up fall into separate frames, so each Press is a complete one and the next counts
    // as new.
    void Press(engine::KeyCode key) {
        Push(engine::RawInputEvent::Kind::KeyDown, false, key);
        Push(engine::RawInputEvent::Kind::KeyUp, false, key);
    }
    void Escape() { Press(engine::KeyCode::Escape); }
    // Frames of unscaled time until `seconds` after now.
    void Wait(double seconds) { RunUntil(engine::Time::unscaledTime() + seconds); }
    // If the mixer does not know the parameter, the check fails here and the result stays 0 dB.
    float MasterVolume() {
        float db = 0;
        EXPECT_TRUE(menu->mixer->GetFloat(menu->masterVolumeParameter, db));
        return db;
    }

    std::string dataDir;
    SceneEvents* events = nullptr;
    Menu* menu = nullptr;
    int continued = 0;

private:
    engine::Subscription _continued;
};

TEST_F(MenuTest, EscapeFocusLossAndSystemPauseOpenItInALevelOnly) {
    Enter(false);
    Escape();
    Push(engine::RawInputEvent::Kind::Focus, false);
    Push(engine::RawInputEvent::Kind::Pause, true);
    EXPECT_FALSE(menu->Active()) << "outside a level the menu is the continue prompt";

    Enter(true);
    EXPECT_FALSE(menu->Wait());
    Escape();
    EXPECT_TRUE(menu->Active());
    menu->BackgroundClicked();
    EXPECT_FALSE(menu->Active()) << "a tap outside the buttons closes it";
    // Focus is gained first so that the next event is a real loss of it.
    Push(engine::RawInputEvent::Kind::Focus, true);
    Push(engine::RawInputEvent::Kind::Focus, false);
    EXPECT_TRUE(menu->Active()) << "losing focus";
    menu->SetActive(false);
    Push(engine::RawInputEvent::Kind::Pause, true);
    EXPECT_TRUE(menu->Active()) << "paused by the system";
    // Opens a page over the menu that is still open, so the scene change has both to close.
    menu->SetLevelSelect(true);
    Enter(true);  // a scene change closes it and its pages
    EXPECT_FALSE(menu->Active());
    EXPECT_FALSE(menu->LevelSelect());
    menu->SetDisabled(true);
    Escape();
    EXPECT_FALSE(menu->Active()) << "disabled";
}

TEST_F(MenuTest, EscapeClosesWhatItOpenedAndStepsBackFromThePages) {
    Enter(true);
    // The page opened over the pause page (none, the level selection, the quit question) and
    // whether the menu is open after each following Escape.
    struct Case {
        const char* name;
        void (*open)(Menu&);
        std::vector<bool> activeAfterEachEscape;
    };
    // Escape leaves one layer at a time. From the pause page it closes, opens and closes the menu:
    // false, true, false. From the level selection the first press only goes back to the pause
    // page, so the menu is still open; the second closes it and the third opens it: true, false,
    // true.
    const Case cases[] = {
        {"pause page", nullptr, {false, true, false}},
        {"level selection", [](Menu& m) { m.SetLevelSelect(true); }, {true, false, true}},
        {"quit question", [](Menu& m) { m.SetQuitConfirm(true); }, {true, false, true}},
    };
    for (const Case& c : cases) {
        // Each case starts from a closed menu, or the Escape after it would close the menu instead
        // of opening it.
        menu->SetActive(false);
        Escape();
        ASSERT_TRUE(menu->Active()) << c.name;
        if (c.open) c.open(*menu);
        std::vector<bool> got;
        for (size_t i = 0; i < c.activeAfterEachEscape.size(); ++i) {
            Escape();
            got.push_back(menu->Active());
            // No page may be left after any press, also not when the menu opens again: it comes
            // back on the pause page.
            EXPECT_FALSE(menu->LevelSelect() || menu->QuitConfirm()) << c.name;
        }
        EXPECT_EQ(got, c.activeAfterEachEscape) << c.name;
    }
}

TEST_F(MenuTest, OutsideALevelReturnAndSpaceGoOnAsATapDoes) {
    for (engine::KeyCode key : {engine::KeyCode::Return, engine::KeyCode::Space}) {
        continued = 0;
        Enter(false);
        // One second is well short of the five after which the prompt shows by itself, so it is
        // the key that brings it.
        Wait(1);
        Press(key);
        EXPECT_TRUE(menu->Continue()) << "the first press shows the prompt";
        EXPECT_EQ(continued, 0);
        Press(key);
        EXPECT_EQ(continued, 1) << "the second goes on";
    }
    // In a level they do nothing to the menu.
    Enter(true);
    Press(engine::KeyCode::Return);
    Press(engine::KeyCode::Space);
    EXPECT_FALSE(menu->Active());
    // Still the 1 from the Space round; the keys pressed in the level added nothing.
    EXPECT_EQ(continued, 1);
}

TEST_F(MenuTest, AnIntermissionGoesOnWhenItsVideoPlaysOutButNotWhileItLoops) {
    for (bool looping : {false, true}) {
        continued = 0;
        auto& go = GameObject::Create("Screen");
        go.SetActive(false);
        auto& video = go.AddComponent<engine::VideoPlayer>();
        // The video ends at 2 s and the wait of 2.5 s stops before the prompt's own 5 s, so
        // whatever has happened by then comes from the video.
        video.length = 2;
        video.isLooping = looping;
        go.AddComponent<VideoPlayerState>();
        go.SetActive(true);
        Enter(false);
        Wait(2.5);
        EXPECT_EQ(continued, looping ? 0 : 1) << "looping " << looping;
        EXPECT_EQ(menu->Continue(), !looping) << "looping " << looping;
        // Now 12.5 s in, past the timeout and several loops. The looping video has brought only
        // the prompt, which still waits for a tap, and the one that played out has not continued a
        // second time.
        Wait(10);
        EXPECT_EQ(continued, looping ? 0 : 1) << "once, looping " << looping;
        EXPECT_TRUE(menu->Continue()) << "the prompt after its timeout, looping " << looping;
        // Removed at once, so that the next round has only its own video player.
        engine::DestroyImmediate(&go);
    }
}

TEST_F(MenuTest, TheContinuePromptComesAfterFiveUnscaledSecondsAlsoWhilePaused) {
    Enter(false);
    EXPECT_TRUE(menu->Wait());
    // The pause stops scaled time; a timeout counted in it would never run out.
    events->SetPause(true);
    // 4.9 s and then 5.1 s lie on either side of the five-second timeout.
    Wait(4.9);
    EXPECT_FALSE(menu->Continue());
    Wait(0.2);
    EXPECT_TRUE(menu->Continue());
    EXPECT_FALSE(menu->Wait());
    events->SetPause(false);
    Escape();
    EXPECT_FALSE(menu->Active()) << "the prompt does not open the pause menu";
    EXPECT_EQ(continued, 0);
    menu->BackgroundClicked();
    EXPECT_EQ(continued, 1) << "a tap on the prompt continues";
    // Before the timeout a tap shows the prompt at once, without continuing.
    Enter(false);
    Wait(1);
    menu->BackgroundClicked();
    EXPECT_TRUE(menu->Continue());
    EXPECT_EQ(continued, 1);
}

TEST_F(MenuTest, AnOverrideLengthensHoldsAndGuardsTheWait) {
    auto& go = GameObject::Create("Override");
    auto& o = go.AddComponent<ContinueTimeoutOverride>();
    o.timeout = 10;
    o.unskippableTimeout = 3;
    Enter(false);
    // At 2 s the tap falls within the 3 unskippable seconds and is ignored, not stored for later.
    // The second tap, at 4 s, lies between those 3 and the timeout of 10 and shows the prompt
    // early.
    Wait(2);
    menu->BackgroundClicked();
    EXPECT_FALSE(menu->Continue()) << "unskippable for 3 s";
    Wait(2);
    menu->BackgroundClicked();
    EXPECT_TRUE(menu->Continue()) << "a tap at 4 s";

    // Entering a scene starts the count from zero again, so the taps before it do not matter.
    Enter(false);
    Wait(9.9);
    EXPECT_FALSE(menu->Continue());
    Wait(0.2);
    EXPECT_TRUE(menu->Continue()) << "10 s without taps";

    o.SetTimeoutOnHold(true);
    Enter(false);
    Wait(30);
    EXPECT_FALSE(menu->Continue()) << "held: never by itself";
    // The time went on counting during the hold: 30 s are already past the timeout of 10, so one
    // frame after the release is enough.
    o.SetTimeoutOnHold(false);
    Step();
    EXPECT_TRUE(menu->Continue()) << "released after its timeout";

    // Switching the object off takes the override out of Instance(), and the menu goes back to its
    // own timeout.
    go.SetActive(false);
    EXPECT_EQ(ContinueTimeoutOverride::Instance(), nullptr);
    Enter(false);
    Wait(5.1);
    EXPECT_TRUE(menu->Continue()) << "without an override, the menu's own 5 s";
}

TEST_F(MenuTest, OpeningPausesOnlyWhenConfiguredAndClosingResumes) {
    Enter(true);
    Escape();
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // Closed before the flag is set, because the next Escape has to be an opening for the pause to
    // take hold.
    menu->SetActive(false);
    menu->pauseWhenActive = true;
    Escape();
    EXPECT_TRUE(menu->Active());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    menu->SetLevelSelect(true);
    // A frame at time scale 0: the page can only come up because the animator runs on unscaled
    // time.
    Step();
    EXPECT_TRUE(menu->LevelSelect()) << "pages work while the game is stopped";
    // A tap closes the menu from a page too, and closing it by this way must also set time going
    // again.
    menu->BackgroundClicked();
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(MenuTest, MutingIsMinusEightyDecibelsAndTheNextRunStartsMuted) {
    EXPECT_TRUE(menu->Audio());
    // Read before muting, since unmuting has to bring back exactly this level and not simply 0 dB.
    const float own = MasterVolume();  // the mixer's own level
    EXPECT_GT(own, Menu::MUTED_DB);
    menu->ToggleAudio();
    EXPECT_FALSE(menu->Audio());
    EXPECT_EQ(MasterVolume(), Menu::MUTED_DB);
    EXPECT_TRUE(menu->GetSettings().Muted());
    Boot();
    EXPECT_FALSE(menu->Audio());
    EXPECT_EQ(MasterVolume(), Menu::MUTED_DB) << "restored from Settings.dat";
    menu->ToggleAudio();
    EXPECT_EQ(MasterVolume(), own);
    // The third run shows that unmuting is saved as well; otherwise the earlier mute would return.
    Boot();
    EXPECT_TRUE(menu->Audio());
}

// Clicks at the press, then at 0.5, 0.6, 0.7 s after it, each in the first frame after its
// time and with that time, until the release.
TEST_F(MenuTest, ARepeatingButtonFiresEveryRepeatThatFellDue) {
    // The screen is as large as the canvas's reference, so canvas units are pixels, and the
    // pointer at (160, 90) is on the centre of the button.
    engine::RenderSystem::Instance()->SetResolution(320, 180);
    auto& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<engine::Canvas>().referenceResolution = {320, 180};
    auto& go = GameObject::Create("Button");
    go.transform().SetParent(&canvas.transform());
    go.AddComponent<engine::RectTransform>().sizeDelta = {100, 100};
    go.AddComponent<engine::Image>();
    auto& button = go.AddComponent<AdvanvedButton>();
    // With clicks on press and repeat but none on release, every entry in the list is either the
    // press or a repeat.
    button.clickOnDown = true;
    button.repeatClick = true;
    button.clickOnUp = false;
    std::vector<double> clicks;
    engine::Subscription sub =
        button.onClick.AddListener([&] { clicks.push_back(engine::Time::unscaledTime()); });
    Step();
    engine::EventSystem* es = engine::EventSystem::current();
    es->PointerDown(-1, {160, 90});
    Step();
    const double pressed = engine::Time::unscaledTime();
    ASSERT_EQ(clicks.size(), 1u) << "clickOnDown";
    // By 0.75 s the repeats at 0.5, 0.6 and 0.7 are due and the one at 0.8 is not: four clicks
    // with the press.
    Wait(0.75);
    es->PointerUp(-1, {160, 90});
    Step();
    ASSERT_EQ(clicks.size(), 4u);
    for (size_t i = 1; i < clicks.size(); ++i) {
        // The second click (i = 1) is due at 0.5 s and the fourth (i = 3) at 0.7 s. Each may come
        // up to one frame of 1/60 s late but never early.
        const double due = pressed + 0.5 + 0.1 * static_cast<double>(i - 1);
        EXPECT_GT(clicks[i], due - 1e-9);
        EXPECT_LT(clicks[i], due + 1.0 / 60 + 1e-9) << "in the first frame after " << due;
    }
    Wait(1);
    EXPECT_EQ(clicks.size(), 4u) << "released: no more repeats";
    // A late frame fires all the repeats due in it.
    clicks.clear();
    es->PointerDown(-1, {160, 90});
    Step();
    // After the first long frame 0.3 s have passed and nothing is due; the second reaches 0.6 s,
    // and the repeats for 0.5 and 0.6 must both fire in it.
    Step(0.3);
    Step(0.3);
    EXPECT_EQ(clicks.size(), 1u + 2u) << "0.5 and 0.6 s fell due within the late frame";
}

}  // namespace

namespace {

// Any number of levels fits the selection's area: rows centred, the first on top, shrunk
// together when there are too many.
TEST(LevelSelectionLayout, EveryLevelFitsTheAreaInCentredRows) {
    // The spacing runs from centre to centre. Four columns take 3 * 160 + 150 = 630 of 640, and
    // five rows 4 * 76 + 62 = 366 of 380, so 20 levels fit at full size. The 21st needs a sixth
    // row, 442 high, and the grid has to shrink; the counts below lie on both sides of that step.
    const engine::Vector2 spacing{160, 76}, button{150, 62}, area{640, 380};
    LevelSelection::Grid two = LevelSelection::Layout(2, 4, spacing, button, area);
    ASSERT_EQ(two.positions.size(), 2u);
    EXPECT_EQ(two.scale, 1);
    EXPECT_FLOAT_EQ(two.positions[0].x, -80);
    EXPECT_FLOAT_EQ(two.positions[1].x, 80);
    EXPECT_FLOAT_EQ(two.positions[0].y, 0);
    for (int count : {1, 5, 19, 20, 21, 60, 200}) {
        LevelSelection::Grid g = LevelSelection::Layout(count, 4, spacing, button, area);
        ASSERT_EQ(g.positions.size(), static_cast<size_t>(count));
        EXPECT_LE(g.scale, 1);
        for (engine::Vector2 p : g.positions) {
            // The positions are centres, so half a button at the grid's scale is added to reach
            // its outer edge.
            EXPECT_LE(std::fabs(p.x) + button.x * g.scale / 2, area.x / 2 + 1e-3f) << count;
            EXPECT_LE(std::fabs(p.y) + button.y * g.scale / 2, area.y / 2 + 1e-3f) << count;
        }
        // With a single row both heights are equal, which the small tolerance lets through.
        EXPECT_GT(g.positions.front().y, g.positions.back().y - 1e-3f) << "first row on top";
    }
    EXPECT_TRUE(LevelSelection::Layout(0, 4, spacing, button, area).positions.empty());
}

// A narrow area (a phone held upright) takes fewer columns before it shrinks the buttons.
TEST(LevelSelectionLayout, ANarrowAreaTakesFewerColumnsAtFullSize) {
    const engine::Vector2 spacing{160, 76}, button{150, 62};
    // Three columns would need 2 * 160 + 150 = 470 of the 400, two need 310: the five buttons go
    // into rows of two, two and one.
    LevelSelection::Grid g = LevelSelection::Layout(5, 4, spacing, button, {400, 380});
    ASSERT_EQ(g.positions.size(), 5u);
    EXPECT_EQ(g.scale, 1);
    EXPECT_FLOAT_EQ(g.positions[0].x, -80) << "two a row";
    EXPECT_FLOAT_EQ(g.positions[1].x, 80);
    EXPECT_FLOAT_EQ(g.positions[4].x, 0) << "the last row centred";
    EXPECT_FLOAT_EQ(g.positions[0].y, 76);
    EXPECT_FLOAT_EQ(g.positions[4].y, -76);
    // Even one button of 150 is wider than the area of 100. The columns cannot go below one, so
    // only now does the scale drop, to 100 / 150.
    LevelSelection::Grid narrowest = LevelSelection::Layout(3, 4, spacing, button, {100, 380});
    EXPECT_FLOAT_EQ(narrowest.positions[1].x, 0) << "one a row";
    EXPECT_FLOAT_EQ(narrowest.scale, 100.0f / 150) << "still too wide: shrunk";
}

}  // namespace

namespace {

// The engine is needed because the row lays itself out again during a frame.
class OptionRowTest : public testsupport::EngineTest {
protected:
    void SetUp() override { Start(testsupport::TestOptions(false)); }
};

// The option row centres its buttons `spacing` apart and wraps them into centred rows where its
// own width is too narrow, again when that width changes (the screen turned).
TEST_F(OptionRowTest, ButtonsWrapIntoCentredRowsWhereTheRowIsNarrow) {
    auto& row = engine::GameObject::Create("Options");
    auto& rowRect = row.AddComponent<engine::RectTransform>();
    rowRect.sizeDelta = {528, 64};
    std::vector<engine::RectTransform*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto& b = engine::GameObject::Create("Option");
        b.transform().SetParent(&row.transform(), false);
        buttons.push_back(&b.AddComponent<engine::RectTransform>());
        buttons.back()->sizeDelta = {122, 64};
    }
    auto& layout = row.AddComponent<OptionRow>();
    layout.spacing = 132;
    // Called directly, so the positions are there without a frame. All three buttons fit in one
    // row: 2 * 132 + 122 = 386 of 528.
    layout.Layout();
    EXPECT_EQ(buttons[0]->anchoredPosition, (engine::Vector2{-132, 0})) << "one row";
    EXPECT_EQ(buttons[2]->anchoredPosition, (engine::Vector2{132, 0}));
    // Now two buttons take 132 + 122 = 254 of 264 and a third no longer fits. Layout is not called
    // again: the row must notice its new width in the next frame.
    rowRect.sizeDelta = {264, 64};
    Step();
    // The two rows lie 74 apart, the button height of 64 and a gap of 10, and are centred on the
    // row's middle: 37 above and 37 below.
    EXPECT_EQ(buttons[0]->anchoredPosition, (engine::Vector2{-66, 37})) << "two a row";
    EXPECT_EQ(buttons[1]->anchoredPosition, (engine::Vector2{66, 37}));
    EXPECT_EQ(buttons[2]->anchoredPosition, (engine::Vector2{0, -37})) << "the last row centred";
}

}  // namespace
