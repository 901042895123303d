// Characters and spots: lifting and dropping (home, swaps, blocked spots), the mark on the drop
// target, the drag offset, one character in the air at a time whatever the fingers do, and the
// recolouring of balls with its burst. The shipped character and spot templates are used.

#include <cmath>
#include <filesystem>
#include <fstream>

#include "Game/Pieces/Character.h"
#include "Game/Pieces/Spot.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScreenMapping.h"
#include "engine/render/SpriteRenderer.h"
#include "game/balls/BallWorld.h"

namespace {

using balltest::BallWorld;
using engine::Vector2;
using engine::Vector3;

// Drives characters either by calling their pointer handlers directly or by feeding a script to
// the input system, then steps the world and reads back spots, layers, sprites and particles.
// Pieces are built from the two templates loaded in SetUp, and a test steps the world before it
// relies on a character having a spot. Carry leaves the character in the air and Release ends the
// drag, so the state in between can be checked. Two statics of Character outlive a test: the
// dragged character is cleared before each one and the drag offset switch is restored after it.
class CharacterTest : public BallWorld {
protected:
    void SetUp() override {
        BallWorld::SetUp();
        AddSoundManager();
        // Just one character can be in the air at a time, so one left over from an earlier test
        // would keep this test's characters from being lifted.
        Character::draggedCharacter = nullptr;
        characterPrefab = eng().assets().Load<engine::Prefab>("prefabs/Character.prefab.json");
        spotPrefab = eng().assets().Load<engine::Prefab>("prefabs/Spot.prefab.json");
        // A fatal failure here keeps the test body from running, so MakeCharacter and MakeSpot can
        // use the templates without a null check.
        ASSERT_TRUE(characterPrefab && characterPrefab->HasRoot() && spotPrefab &&
                    spotPrefab->HasRoot());
    }
    void TearDown() override {
        // The offset test ends with this switch set to false. It is static, so without the reset
        // the later tests in the same process would centre their characters on the finger.
        Character::KEEP_DRAG_OFFSET = true;
        BallWorld::TearDown();
    }

    // The returned reference belongs to the new game object and dangles once that object is
    // destroyed. The name serves to tell characters apart, and nothing in the tests looks one up
    // by it.
    Character& MakeCharacter(Vector2 at, ColorType color, const char* name) {
        engine::GameObject& go = engine::Instantiate(
            characterPrefab->root(), Vector3(at.x, at.y, 0), engine::Quaternion::identity());
        go.SetName(name);
        auto* c = go.GetComponent<Character>();
        c->SetColor(color);
        return *c;
    }
    Spot& MakeSpot(Vector2 at) {
        // The spot lies at z 0.1 and characters at z 0, so the two differ in depth when they share
        // a cell.
        engine::GameObject& go = engine::Instantiate(spotPrefab->root(), Vector3(at.x, at.y, 0.1f),
                                                     engine::Quaternion::identity());
        return *go.GetComponent<Spot>();
    }

    // Builds an event from a world point, because handlers receive screen pixels. The press
    // position is set to the current position even for drags and releases, so a test can't use
    // these events to check the distance from the press.
    static engine::PointerEventData Pointer(Vector2 world, int id = -1) {
        engine::PointerEventData e;
        e.pointerId = id;
        e.position = engine::ScreenMapping::Main().WorldToScreenPoint({world.x, world.y, 0});
        e.pressPosition = e.position;
        e.pressEventCamera = &engine::ScreenMapping::Main();
        return e;
    }
    // Lifts at `from`, drags to `to` (a frame per step) and waits for the contacts to settle.
    void Carry(Character& c, Vector2 from, Vector2 to) {
        engine::PointerEventData e = Pointer(from);
        c.OnPointerDown(e);
        // Starts at 1 because the press already happened at `from`. From x 0.5 to 2.5 the drags go
        // to 0.9, 1.3, 1.7, 2.1 and 2.5, with a step after each so that physics sees the places on
        // the way and not one long jump.
        for (int i = 1; i <= 5; ++i) {
            engine::PointerEventData d =
                Pointer(Vector2::Lerp(from, to, static_cast<float>(i) / 5));
            c.OnDrag(d);
            Steps(1);
        }
        Steps(2);
    }
    // The drop happens inside OnPointerUp. The steps after it give the world time to act on the
    // new position before a test looks at balls or spots.
    void Release(Character& c, Vector2 at) {
        engine::PointerEventData e = Pointer(at);
        c.OnPointerUp(e);
        Steps(2);
    }
    static Vector2 At(const Character& c) { return c.transform().position(); }
    // The sprite checks compare shared pointers, so they depend on Load giving the same object for
    // the same path as the one the renderer holds.
    std::shared_ptr<engine::Sprite> Sprite(const std::string& name) {
        return eng().assets().Load<engine::Sprite>("sprites/" + name + ".png");
    }
    // There is no null check along this chain, so the spot template has to keep a child called
    // Picture with a sprite renderer on it.
    static const engine::SpriteRenderer& Picture(const Spot& s) {
        return *s.transform().Find("Picture")->gameObject().GetComponent<engine::SpriteRenderer>();
    }

    std::shared_ptr<engine::Prefab> characterPrefab, spotPrefab;
};

TEST_F(CharacterTest, DroppedWhereThereIsNoSpotItGoesHomeAndClearsItsCell) {
    Character& red = MakeCharacter({1.5f, 1.5f}, ColorType::Red, "Red");
    Steps(2);
    // The test makes no spot itself: after two steps the character has one of its own, and the two
    // refer to each other.
    ASSERT_NE(red.GetSpot(), nullptr);
    EXPECT_EQ(red.GetSpot()->Occupant(), &red);
    Carry(red, {1.5f, 1.5f}, {4.5f, 3.5f});
    EXPECT_TRUE(red.IsDragged());
    EXPECT_EQ(red.gameObject().layer(), Layers::Dragged());
    EXPECT_EQ(red.spriteRenderer->sortingLayerName(), "Lifted");
    // Launched after the lift, since the cell around (1.5, 1.5) is empty only then. The ball at
    // (1.7, 1.3) is well inside that cell and must not survive the return.
    Ball& ball = Launch({1.7f, 1.3f}, {1, 1}, Now());  // in the home cell while it is away
    Release(red, {4.5f, 3.5f});
    EXPECT_FALSE(red.IsDragged());
    EXPECT_EQ(Character::draggedCharacter.get(), nullptr);
    // The tolerance is tight because the character lands on the spot's exact centre, not at some
    // place relative to the finger.
    EXPECT_NEAR(At(red).x, 1.5f, 1e-5f);
    EXPECT_NEAR(At(red).y, 1.5f, 1e-5f);
    EXPECT_EQ(red.gameObject().layer(), Layers::Block());
    EXPECT_EQ(red.spriteRenderer->sortingLayerName(), "Character");
    EXPECT_FALSE(ball.Active()) << "the ball in the cell it came back to is gone";
}

TEST_F(CharacterTest, DroppedOnAnothersSpotTheTwoSwapAndBothCellsAreCleared) {
    Character& a = MakeCharacter({0.5f, 0.5f}, ColorType::Red, "A");
    Character& b = MakeCharacter({3.5f, 0.5f}, ColorType::Orange, "B");
    Steps(2);
    // Both homes are remembered before the drag, because after the swap GetSpot gives the other
    // one for each character.
    Spot* homeA = a.GetSpot();
    Spot* homeB = b.GetSpot();
    // The finger stops at (3.4, 0.6), a little off B's centre, so the later check for x 3.5 shows
    // that A snaps to the spot and doesn't stay where it was let go.
    Carry(a, {0.5f, 0.5f}, {3.4f, 0.6f});
    EXPECT_EQ(a.highlightedSpot.get(), homeB);
    // The mark is on A's own spot, in B's colour: where B would go.
    EXPECT_EQ(Picture(*homeA).sprite, Sprite("SpotOrange"));
    EXPECT_EQ(Picture(*homeB).sprite, Sprite("Spot"));
    // A's old cell is the one B is about to enter, and a ball waiting there at (0.3, 0.3) has to
    // go when B arrives.
    Ball& inA = Launch({0.3f, 0.3f}, {1, 1}, Now());
    Release(a, {3.4f, 0.6f});
    EXPECT_EQ(a.GetSpot(), homeB);
    EXPECT_EQ(b.GetSpot(), homeA);
    EXPECT_EQ(homeA->Occupant(), &b);
    EXPECT_EQ(homeB->Occupant(), &a);
    EXPECT_NEAR(At(a).x, 3.5f, 1e-5f);
    EXPECT_NEAR(At(b).x, 0.5f, 1e-5f);
    EXPECT_EQ(Picture(*homeA).sprite, Sprite("Spot")) << "the mark goes at the drop";
    EXPECT_FALSE(inA.Active());
}

TEST_F(CharacterTest, HoveringItsOwnSpotMarksItInItsOwnColourAndAFreeSpotInItsColour) {
    Character& red = MakeCharacter({0.5f, 0.5f}, ColorType::Red, "Red");
    Spot& free = MakeSpot({2.5f, 0.5f});
    Steps(2);
    Carry(red, {0.5f, 0.5f}, {0.6f, 0.5f});
    EXPECT_EQ(Picture(*red.GetSpot()).sprite, Sprite("SpotRed"));
    // Presses again while the character is still in the air, starting where the first carry ended,
    // so the path runs on without a jump.
    Carry(red, {0.6f, 0.5f}, {2.4f, 0.5f});
    EXPECT_EQ(Picture(free).sprite, Sprite("SpotRed"));
    EXPECT_EQ(Picture(*red.GetSpot()).sprite, Sprite("Spot"));
    Release(red, {2.4f, 0.5f});
    EXPECT_EQ(red.GetSpot(), &free);
    EXPECT_EQ(Picture(free).sprite, Sprite("Spot"));
}

TEST_F(CharacterTest, AMarkInTheColourItHadBeforeShowsAgain) {
    Character& red = MakeCharacter({0.5f, 0.5f}, ColorType::Red, "Red");
    Spot& free = MakeSpot({2.5f, 0.5f});
    Steps(2);
    // The second round asks for the same colour as the first. If the spot remembered the last
    // colour and skipped an unchanged one, its picture would stay plain here.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        free.Highlight(red, true);
        EXPECT_EQ(Picture(free).sprite, Sprite("SpotRed"));
        free.Highlight(red, false);
        EXPECT_EQ(Picture(free).sprite, Sprite("Spot"));
    }
}

TEST_F(CharacterTest, ABlockedSpotTakesNobody) {
    Character& red = MakeCharacter({0.5f, 0.5f}, ColorType::Red, "Red");
    Spot& free = MakeSpot({2.5f, 0.5f});
    Steps(2);
    // The first half blocks the spot before the drag begins, so the contact itself is refused. The
    // check is for a target other than this spot and not for null, because the character may still
    // have its own spot marked.
    free.Block(nullptr, true);
    Carry(red, {0.5f, 0.5f}, {2.5f, 0.5f});
    EXPECT_NE(red.highlightedSpot.get(), &free)
        << "a dragged character does not meet a blocked spot";
    Release(red, {2.5f, 0.5f});
    EXPECT_NEAR(At(red).x, 0.5f, 1e-5f);

    // Blocked in the very step before the drop, while it was still the target.
    free.Block(nullptr, false);
    Carry(red, {0.5f, 0.5f}, {2.5f, 0.5f});
    ASSERT_EQ(red.highlightedSpot.get(), &free);
    // No step runs between this and the release, so the character still holds the spot as its
    // target. The drop therefore has to ask the spot again and can't trust the earlier contact.
    free.Block(nullptr, true);
    engine::PointerEventData up = Pointer({2.5f, 0.5f});
    red.OnPointerUp(up);
    EXPECT_NEAR(At(red).x, 0.5f, 1e-5f);
    EXPECT_EQ(free.Occupant(), nullptr);
}

TEST_F(CharacterTest, ItKeepsItsOffsetToTheFingerUnlessToldToCentre) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        Character::KEEP_DRAG_OFFSET = keep;
        Character& red = MakeCharacter({0.5f, 0.5f}, ColorType::Red, keep ? "Kept" : "Centred");
        Steps(2);
        // The press at (0.8, 0.3) on a character at (0.5, 0.5) gives an offset of (-0.3, 0.2).
        // Dragging to (2.8, 1.3) puts it at (2.5, 1.5) when the offset is kept, and right under
        // the finger otherwise.
        engine::PointerEventData down = Pointer({0.8f, 0.3f});
        red.OnPointerDown(down);
        engine::PointerEventData drag = Pointer({2.8f, 1.3f});
        red.OnDrag(drag);
        EXPECT_NEAR(At(red).x, keep ? 2.5f : 2.8f, 1e-4f);
        EXPECT_NEAR(At(red).y, keep ? 1.5f : 1.3f, 1e-4f);
        Release(red, {2.8f, 1.3f});
        // The next round makes its character at the same place, so this one has to be gone first,
        // and the step lets the removal take effect.
        engine::Destroy(&red.gameObject());
        Steps(1);
    }
}

TEST_F(CharacterTest, WhileOneFingerDragsACharacterOtherFingersLiftNothing) {
    Character& a = MakeCharacter({0.5f, 0.5f}, ColorType::Red, "A");
    Character& b = MakeCharacter({0.5f, 2.5f}, ColorType::Orange, "B");
    Spot& target = MakeSpot({3.5f, 0.5f});
    Steps(2);
    // Touch 0 carries A to the free spot; touch 1 lands on B and drags it away meanwhile, and
    // lets go before touch 0 does.
    auto file = testsupport::PerTestPath("rondo-fingers", ".input.json");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // LoadScript reads the file.
    std::ofstream(file) << R"([
        {"time": 0.1, "kind": "drag", "world": [0.5, 0.5], "to": [3.5, 0.5], "duration": 0.6, "pointer": 0},
        {"time": 0.2, "kind": "drag", "world": [0.5, 2.5], "to": [2.5, 2.5], "duration": 0.3, "pointer": 1},
        {"time": 1.0, "kind": "tap", "world": [0.5, 2.5], "pointer": 1}])";
    auto* input = engine::InputSystem::Current();
    ASSERT_NE(input, nullptr);
    input->LoadScript(file.string());
    bool bLifted = false, aLifted = false;
    // Stops before the tap at 1.0, so that the checks after the loop see the world with both drags
    // over and nothing new pressed.
    while (engine::Time::unscaledTime() < 0.9) {
        Step(1.0 / 60);
        // Collected over all frames, since a lift that lasted one frame would be missed by a check
        // at the end.
        bLifted |= b.IsDragged();
        aLifted |= a.IsDragged();
        // Touch 1 lets go at 0.5 and touch 0 at 0.7, so this window lies between the two releases.
        if (engine::Time::unscaledTime() > 0.55 && engine::Time::unscaledTime() < 0.65) {
            EXPECT_TRUE(a.IsDragged()) << "the other finger's release leaves A in the air";
        }
    }
    EXPECT_TRUE(aLifted);
    EXPECT_FALSE(bLifted);
    EXPECT_NEAR(At(b).x, 0.5f, 1e-5f);
    EXPECT_EQ(a.GetSpot(), &target);
    EXPECT_NEAR(At(a).x, 3.5f, 1e-5f);
    // With nothing in the air, the next touch lifts B.
    while (engine::Time::unscaledTime() < 1.0 - 1e-6) Step(1.0 / 60);
    EXPECT_TRUE(b.IsDragged());
}

TEST_F(CharacterTest, AScriptedPressMovesAndReleaseInScreenPixelsCarryIt) {
    Character& red = MakeCharacter({0.5f, 0.5f}, ColorType::Red, "Red");
    Spot& target = MakeSpot({3.5f, 1.5f});
    Steps(2);
    auto screen = [](Vector2 w) {
        return engine::ScreenMapping::Main().WorldToScreenPoint({w.x, w.y, 0});
    };
    std::string events;
    // Appends one event as JSON text, with a comma before all but the first. The calls are made in
    // time order, which is the order the events get in the file.
    auto add = [&](double t, const char* kind, Vector2 w) {
        Vector2 p = screen(w);
        if (!events.empty()) events += ",";
        events += "{\"time\": " + std::to_string(t) + ", \"kind\": \"" + kind +
                  "\", \"pointer\": 3, \"screen\": [" + std::to_string(p.x) + ", " +
                  std::to_string(p.y) + "]}";
    };
    add(0.1, "down", {0.5f, 0.5f});
    // Ten moves run from 0.13 to 0.4, each advancing 0.3 in x and 0.1 in y. The release at 0.6
    // leaves a pause over the target for the contact to be noticed.
    for (int i = 1; i <= 10; ++i)
        add(0.1 + 0.03 * i, "move",
            Vector2::Lerp({0.5f, 0.5f}, {3.5f, 1.5f}, static_cast<float>(i) / 10));
    add(0.6, "up", {3.5f, 1.5f});
    auto file = testsupport::PerTestPath("rondo-carry", ".input.json");
    std::ofstream(file) << "[" << events << "]";
    auto* input = engine::InputSystem::Current();
    ASSERT_NE(input, nullptr);
    input->LoadScript(file.string());
    bool lifted = false;
    while (engine::Time::unscaledTime() < 0.8) {
        Step(1.0 / 60);
        lifted |= red.IsDragged();
        if (red.IsDragged()) {
            // The script uses pointer 3, which differs from the default id of the helper events,
            // so a fixed or default id would show up here.
            EXPECT_EQ(red.dragPointerId, 3);
        }
    }
    EXPECT_TRUE(lifted);
    EXPECT_FALSE(red.IsDragged());
    EXPECT_EQ(red.GetSpot(), &target);
    EXPECT_NEAR(At(red).x, 3.5f, 1e-5f);
    EXPECT_NEAR(At(red).y, 1.5f, 1e-5f);
}

TEST_F(CharacterTest, OnlyAColouredCharacterPaintsBallsOfAnotherColourWithABurst) {
    struct Case {
        ColorType character, ball;
        bool paints;
    } cases[] = {{ColorType::White, ColorType::Orange, false},
                 {ColorType::Red, ColorType::Red, false},
                 {ColorType::Red, ColorType::Orange, true}};
    float x = 0.5f;
    for (const Case& c : cases) {
        // Packs both colours into one number, the character's in the tens and the ball's in the
        // units, to tell which case failed.
        SCOPED_TRACE(static_cast<int>(c.character) * 10 + static_cast<int>(c.ball));
        Character& ch = MakeCharacter({x + 1, 2.5f}, c.character, "C");
        // Moves on before the ball is placed, hence the subtractions below. In the first case the
        // character is at 1.5, x becomes 3.5, the ball starts at 0.4 and the contact is at 0.5,
        // one unit left of the centre.
        x += 3;
        Steps(2);
        auto* base = ch.particleParameters.baseParticles.get();
        auto* debris = ch.particleParameters.debrisParticles.get();
        ASSERT_TRUE(base && debris);
        Ball& ball = Launch({x - 3.1f, 2.4f}, {1, 1}, Now());
        ball.SetColor(c.ball);
        // The contact is written by hand, so no physics is involved. PrepareCollision has to come
        // first: the burst is counted after it, the new direction and colour after
        // ResolveCollision.
        Ball::Collision hit;
        hit.ball = &ball;
        hit.block = &ch;
        hit.config = config;
        hit.point = {x - 3, 2.5f};
        hit.clock = Now();
        hit.comingFrom = Direction::Left;
        hit.headingFor = Direction::Up;
        ch.PrepareCollision(hit);
        EXPECT_EQ(base->particleCount(), c.paints ? 1 : 0);
        EXPECT_EQ(debris->particleCount(), c.paints ? ch.particleParameters.numParticles : 0);
        EXPECT_TRUE(ch.ResolveCollision(hit));
        EXPECT_LT(ball.MoveDirection().x, 0) << "turned back";
        EXPECT_EQ(ball.Color(), c.paints ? c.character : c.ball);
    }
}

TEST_F(CharacterTest, DebrisFliesRoundTheBearingOfTheSideTheBallCameFrom) {
    struct Case {
        Direction from;
        float bearing;  // degrees clockwise from up
    } cases[] = {
        {Direction::Right, 90}, {Direction::Up, 0}, {Direction::Left, -90}, {Direction::Down, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bearing);
        Character& ch = MakeCharacter({2.5f, 2.5f}, ColorType::Red, "C");
        Steps(1);
        auto& p = ch.particleParameters;
        // A larger burst than one hit needs, so that a direction or speed outside the range is
        // likely to show.
        p.numParticles = 40;
        p.Emit(ch.transform().position(), c.from);
        auto* debris = p.debrisParticles.get();
        ASSERT_EQ(debris->particleCount(), 40);
        for (int i = 0; i < debris->particleCount(); ++i) {
            Vector3 v = debris->GetParticle(i).velocity;
            // With x as the first argument the angle runs clockwise from up, the same way as the
            // bearings: a velocity of (1, 0) gives 90.
            float angle = std::atan2(v.x, v.y) * 180 / 3.14159265f;
            // Wraps the difference into -180 to 180. For Down, a particle at -170 differs from 180
            // by -350, which becomes 10, and a plain subtraction would fail it.
            float off = std::remainder(angle - c.bearing, 360.0f);
            EXPECT_LE(std::fabs(off), 45 + 1e-3f);
            float speed = std::sqrt(v.x * v.x + v.y * v.y);
            EXPECT_GE(speed, 1 - 1e-4f);
            EXPECT_LE(speed, 2 + 1e-4f);
        }
        // The flash sits on the ball's side: its offset (0, 0.42) turned towards it.
        Vector3 flash = p.baseParticles->GetParticle(0).position - ch.transform().position();
        float rad = c.bearing * 3.14159265f / 180;
        EXPECT_NEAR(flash.x, 0.42f * std::sin(rad), 1e-3f);
        EXPECT_NEAR(flash.y, 0.42f * std::cos(rad), 1e-3f);
        engine::Destroy(&ch.gameObject());
        Steps(1);
    }
}

}  // namespace
