// Separators and portals: who jumps, who is turned back and when the notes fall; teleports on
// the beat with the partner's echo suppressed.

#include <cmath>

#include "Game/Audio/ClipPlayer.h"
#include "Game/Pieces/Portal.h"
#include "Game/Pieces/Separator.h"
#include "game/balls/BallWorld.h"

namespace {

using balltest::BallWorld;
using engine::Vector2;

// Sends balls at separators and portals by hand and checks what happens at exact fractions of a
// beat. MakeSeparator and MakePortal build a block whose collider is off, NextInstant picks a
// contact time c, and Approach launches a ball just before c and reports the contact itself. The
// tests then step the clock to c plus parts of UNIT. There they look at the ball's state, the
// decision the block gives, and the sounds booked with the sound manager.
constexpr double UNIT = 0.5;  // 120 bpm, one unit per beat

class SeparatorPortalTest : public BallWorld {
protected:
    void SetUp() override {
        BallWorld::SetUp();
        // The sound manager is added before any block, so the clip players made later find it in
        // place.
        sounds = &AddSoundManager();
        // Two different sounds, so that a booking of one cannot pass for the other.
        passNote = eng().assets().Load<Sound>("levels/level1/Emit.sound.json");
        bounceNote = eng().assets().Load<Sound>("levels/level1/Turn.sound.json");
        // A fatal failure here makes the framework skip the test body, which would otherwise use
        // null sounds.
        ASSERT_TRUE(passNote && bounceNote);
    }

    ClipPlayer& AddPlayer(engine::GameObject& go, std::shared_ptr<Sound> s) {
        auto& player = go.AddComponent<ClipPlayer>();
        player.sound = std::move(s);
        return player;
    }

    // A red separator on the edge through `center`, with its pass and bounce notes.
    Separator& MakeSeparator(Vector2 center, bool horizontal) {
        auto& go = engine::GameObject::Create("Separator");
        // Kept inactive until every field is filled, so whatever runs on activation finds the
        // colour, curve and sounds set.
        go.SetActive(false);
        go.SetLayer(Layers::Block());
        go.transform().SetPosition({center.x, center.y, 0});
        auto& box = go.AddComponent<engine::BoxCollider2D>();
        box.SetIsTrigger(true);
        box.SetEnabled(false);  // the test hands the contacts over itself
        auto& separator = go.AddComponent<Separator>();
        separator.horizontal = horizontal;
        separator.color = ColorType::Red;
        separator.movementCurve = engine::AnimationCurve({{0, 0}, {0.5f, 0.4f}, {1, 0}});
        separator.passSound = &AddPlayer(go, passNote);
        separator.sound = &AddPlayer(go, bounceNote);
        go.SetActive(true);
        return separator;
    }

    // Built inactive like a separator. `other` is not set here: each test links its pair in both
    // directions before the first step.
    Portal& MakePortal(Vector2 center, Orientation facing) {
        auto& go = engine::GameObject::Create("Portal");
        go.SetActive(false);
        go.SetLayer(Layers::Block());
        go.transform().SetPosition({center.x, center.y, 0});
        auto& box = go.AddComponent<engine::BoxCollider2D>();
        box.SetIsTrigger(true);
        box.SetEnabled(false);
        auto& point = engine::GameObject::Create("Point");
        // Passing false keeps the child's local placement, so the point sits at the centre of the
        // portal.
        point.transform().SetParent(&go.transform(), false);
        auto& portal = go.AddComponent<Portal>();
        portal.faceOrientation = facing;
        portal.portal = &point.transform();
        portal.movementCurve = engine::AnimationCurve({{0, 0}, {0.5f, 0.25f}, {1, 0}});
        go.SetActive(true);
        return portal;
    }

    // The next quarter second that is at least 0.1 s away, which leaves room for the 0.06 s lead
    // in Approach. At 1.0 it gives ceil(1.1 / 0.25) * 0.25 = ceil(4.4) * 0.25 = 1.25.
    double NextInstant() const { return std::ceil((Now() + 0.1) / 0.25) * 0.25; }

    // Brings a ball to its contact with `block` at `instant`. The block must carry a 2D collider,
    // because it is dereferenced without a check. On return the collision is pending and the clock
    // still stands before the instant.
    Ball& Approach(Block& block, Vector2 point, Vector2 direction, double instant,
                   ColorType color = ColorType::Red) {
        // 0.06 s is three steps of 0.02, so a test can run a step and look at the bookings before
        // the contact instant.
        StepUntil(instant - 0.06);
        Ball& ball = Launch(point, direction, instant);
        // The colour comes before the contact, as the separator decides by it.
        ball.SetColor(color);
        ball.OnTriggerEnter2D(*block.GetComponent<engine::Collider2D>());
        return ball;
    }

    SoundManager* sounds = nullptr;
    std::shared_ptr<Sound> passNote, bounceNote;
};

TEST_F(SeparatorPortalTest, ABallOfTheSeparatorsColourJumpsOverAndKeepsItsWay) {
    Separator& separator = MakeSeparator({1.5f, 1}, true);
    double c = NextInstant();
    // Half a unit before the line: the contact at (1, 0.5), the crossing at (1.5, 1).
    Ball& ball = Approach(separator, {1, 0.5f}, {1, 1}, c);
    Steps(1);
    // True for an instant that still lies ahead, so this asks whether the note is booked and not
    // whether it can be heard.
    EXPECT_TRUE(sounds->IsPlaying(TimedObject(c + UNIT / 2, *passNote)))
        << "the pass note falls when the ball is over the line";
    EXPECT_FALSE(sounds->IsPlaying(TimedObject(c + UNIT / 4, *bounceNote)));
    EXPECT_EQ(separator.CollisionDecision(BallProbe::Pending(ball)), std::string("jump"));
    StepUntil(c);
    EXPECT_TRUE(ball.Jumping()) << "in the air from the contact instant";
    StepUntil(c + UNIT / 2 - 0.03);  // the last step before the line (steps are 0.02 apart)
    EXPECT_TRUE(ball.Jumping());
    StepUntil(c + UNIT / 2);
    EXPECT_FALSE(ball.Jumping()) << "landed once over the line";
    // The separator has let go of the ball by the time it lands.
    EXPECT_FALSE(BallProbe::CurrentBlock(ball));
    EXPECT_EQ(ball.MoveDirection(), (Vector2{1, 1}));
    Steps(5);
    Vector2 p = BallProbe::BodyPosition(ball);
    // Both sides are the way covered since the contact at (1, 0.5), so they must agree whatever
    // the time is.
    EXPECT_NEAR(p.x - 1, p.y - 0.5f, 1e-3) << "still on its diagonal";
}

TEST_F(SeparatorPortalTest, OtherColoursAreTurnedBackOverOneUnitWithTheNoteAQuarterIn) {
    Separator& separator = MakeSeparator({1.5f, 1}, true);
    double c = NextInstant();
    // Orange meets a red separator, so the same approach as in the jump test now ends in a bounce.
    Ball& ball = Approach(separator, {1, 0.5f}, {1, 1}, c, ColorType::Orange);
    Steps(1);
    EXPECT_TRUE(sounds->IsPlaying(TimedObject(c + UNIT / 4, *bounceNote)));
    EXPECT_FALSE(sounds->IsPlaying(TimedObject(c + UNIT / 2, *passNote)));
    StepUntil(c + UNIT / 2);
    EXPECT_EQ(BallProbe::CurrentBlock(ball), &separator) << "held through the bounce";
    // The direction changes when the bounce ends at c + UNIT, and until then the old one is
    // reported.
    EXPECT_EQ(ball.MoveDirection(), (Vector2{1, 1}));
    StepUntil(c + UNIT);
    EXPECT_FALSE(BallProbe::CurrentBlock(ball));
    EXPECT_EQ(ball.MoveDirection(), (Vector2{1, -1}));
    // It left (2, 0.5) at c + U: one unit along the line from the contact point.
    Steps(3);
    // The extra 0.02 counts one more step for the body's position. The speed is one unit per 0.5
    // s, or 2 per second on each axis, so since = 0.08 puts the ball at (2.16, 0.34).
    double since = Now() + 0.02 - (c + UNIT);
    Vector2 p = BallProbe::BodyPosition(ball);
    EXPECT_NEAR(p.x, 2 + 2 * since, 1e-3);
    EXPECT_NEAR(p.y, 0.5 - 2 * since, 1e-3);
}

TEST_F(SeparatorPortalTest, TheReflectionSideFollowsTheSideTheBallComesFrom) {
    struct Case {
        const char* name;
        bool horizontal;
        Vector2 point, direction;
        const char* decision;
    };
    // For the vertical line the decision names the side the ball comes from. For the horizontal
    // line these balls, which both move right, get "right" from below and from above.
    const Case cases[] = {
        {"vertical, from the left", false, {1.5f, 1}, {1, 1}, "left"},
        {"vertical, from the right", false, {2.5f, 1}, {-1, 1}, "right"},
        {"horizontal, from below", true, {1.5f, 1}, {1, 1}, "right"},
        {"horizontal, from above", true, {1.5f, 2}, {1, -1}, "right"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The separator one half unit ahead of the contact point, on the ball's path.
        Vector2 at = k.point + k.direction * 0.5f;
        Separator& separator = MakeSeparator(at, k.horizontal);
        double c = NextInstant();
        Ball& ball = Approach(separator, k.point, k.direction, c, ColorType::Orange);
        // Read before the next step, while the collision is still pending.
        const Ball::Collision& pending = BallProbe::Pending(ball);
        EXPECT_EQ(separator.CollisionDecision(pending), std::string(k.decision));
        Steps(1);
        EXPECT_EQ(BallProbe::CurrentBlock(ball), &separator) << "it takes the ball";
        // Ball and separator are both cleared away before the next row, so the cases do not affect
        // each other.
        ball.Remove();
        engine::DestroyImmediate(&separator.gameObject());
        Steps(2);
    }
}

TEST_F(SeparatorPortalTest, OnlyBallsCrossingTheLineAreTaken) {
    // Every ball heads diagonally at its separator from the edge midpoint half a unit before
    // it; only the side it is said to come from changes.
    struct Case {
        bool horizontal;
        Vector2 at, point;
        Direction comingFrom;
        bool taken;
    };
    // A horizontal line takes a ball from below and ignores one said to come from the left or
    // right. A vertical line takes one from the left and ignores one from below.
    const Case cases[] = {{true, {1.5f, 1}, {1, 0.5f}, Direction::Down, true},
                          {true, {1.5f, 1}, {1, 0.5f}, Direction::Left, false},
                          {true, {1.5f, 1}, {1, 0.5f}, Direction::Right, false},
                          {false, {2, 1.5f}, {1.5f, 1}, Direction::Left, true},
                          {false, {2, 1.5f}, {1.5f, 1}, Direction::Down, false}};
    for (const Case& x : cases) {
        Separator& separator = MakeSeparator(x.at, x.horizontal);
        Ball& ball = Launch(x.point, {1, 1}, NextInstant());
        // Filled in by hand, because comingFrom is the value under test and must be free to
        // disagree with the ball's real path.
        Ball::Collision k;
        k.ball = &ball;
        k.block = &separator;
        k.config = config;
        k.point = x.point;
        k.comingFrom = x.comingFrom;
        EXPECT_EQ(separator.WillCollide(k), x.taken)
            << (x.horizontal ? "horizontal" : "vertical") << " from side "
            << static_cast<int>(x.comingFrom);
        ball.Remove();
        engine::DestroyImmediate(&separator.gameObject());
        Steps(1);
    }
}

TEST_F(SeparatorPortalTest, ATeleportStartsAFreshBallAtThePartnerOnTheSameInstant) {
    Portal& a = MakePortal({1.5f, 1.5f}, Orientation::NE);
    Portal& b = MakePortal({4.5f, 1.5f}, Orientation::NE);
    a.other = &b;
    b.other = &a;
    Steps(1);
    // Facing NE, the portal point lies a quarter unit from the centre (1.5, 1.5) on each axis,
    // towards the lower left.
    EXPECT_NEAR(a.PortalPosition().x, 1.25f, 1e-5) << "on the open side's diagonal";
    EXPECT_NEAR(a.PortalPosition().y, 1.25f, 1e-5);

    // In from the left moving down: heading for the open bottom side.
    double c = NextInstant();
    // From (1, 1.5) moving (1, -1) the ball reaches (1.25, 1.25) after a quarter unit, which takes
    // UNIT / 4 = 0.125 s.
    Ball& ball = Approach(a, {1, 1.5f}, {1, -1}, c);
    StepUntil(c + UNIT / 4 - 0.03);  // the last step before the portal point
    EXPECT_TRUE(ball.Active());
    EXPECT_EQ(BallProbe::CurrentBlock(ball), &a) << "held until the portal point";
    StepUntil(c + UNIT / 4);
    Steps(1);
    EXPECT_FALSE(ball.Active()) << "the old ball is retired";

    Ball* fresh = nullptr;
    std::vector<engine::GameObject*> roots;
    engine::SceneManager::GetActiveScene().GetRootGameObjects(roots);
    // A teleport makes a new ball instead of moving the old one, so it is looked for among the
    // scene's root objects. The old ball is inactive by now and is passed over.
    for (engine::GameObject* go : roots)
        if (Ball* x = go->GetComponent<Ball>(); x && x->Active()) fresh = x;
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Color(), ColorType::Red);
    EXPECT_EQ(fresh->MoveDirection(), (Vector2{1, -1}));
    // Measured from the teleport and not from the first launch, with one beat of slack.
    EXPECT_GE(BallProbe::DeathClock(*fresh), c + UNIT / 4 + (config->lifeTimeInBeats - 1) * UNIT)
        << "a whole lifetime from the teleport";
    // Its segment passes the partner's portal point at the teleport instant.
    double since = Now() - (c + UNIT / 4);
    Vector2 expected = b.PortalPosition() + Vector2{1, -1} * static_cast<float>(2 * since);
    // The tolerance of 0.05 is a little more than the 0.04 a ball moves on each axis in one step.
    Vector2 p = fresh->transform().position();
    EXPECT_NEAR(p.x, expected.x, 0.05);
    EXPECT_NEAR(p.y, expected.y, 0.05);

    // The echo: its first contact with the partner is ignored, so it is not sent back.
    EXPECT_FALSE(b.IsApproaching(*fresh, 1, -1));
    EXPECT_TRUE(b.IsApproaching(*fresh, 1, -1)) << "a later contact counts again";
}

TEST_F(SeparatorPortalTest, FacesReflectAndBounceBackTheOpenHalfTeleports) {
    Portal& a = MakePortal({1.5f, 1.5f}, Orientation::NE);
    Portal& b = MakePortal({4.5f, 1.5f}, Orientation::NE);
    a.other = &b;
    b.other = &a;
    struct Case {
        const char* name;
        Vector2 point, direction;
        const char* decision;  // null: the half block's own answer
    };
    // Facing NE, the portal teleports just the last of these. The first two meet its faces, for
    // which it returns null.
    const Case cases[] = {
        {"onto the top face", {1.5f, 2}, {1, -1}, nullptr},
        {"in from the left moving up", {1, 1.5f}, {1, 1}, nullptr},
        {"in from the left moving down", {1, 1.5f}, {1, -1}, "teleport"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        double c = NextInstant();
        Ball& ball = Approach(a, k.point, k.direction, c);
        const char* d = a.CollisionDecision(BallProbe::Pending(ball));
        // Null is turned into an empty text on both sides, since a std::string must not be built
        // from a null pointer.
        EXPECT_EQ(d ? std::string(d) : "", k.decision ? std::string(k.decision) : "");
        ball.Remove();
        Steps(2);
    }

    // A tap turns NE to SW: a ball from above moving (1, -1) now crosses the open half.
    a.Rotate(static_cast<int>(a.Rotation()));
    EXPECT_EQ(a.faceOrientation, Orientation::SW);
    double c = NextInstant();
    // The same approach as the first row of the table, which did not teleport. The tap is the one
    // thing that differs.
    Ball& ball = Approach(a, {1.5f, 2}, {1, -1}, c);
    EXPECT_EQ(std::string(a.CollisionDecision(BallProbe::Pending(ball))), "teleport");
    StepUntil(c + UNIT / 4);
    Steps(1);
    EXPECT_FALSE(ball.Active()) << "teleported instead of reflected";
}

TEST_F(SeparatorPortalTest, ATapThatCallsOffATeleportTakesItsSoundBack) {
    std::shared_ptr<Sound> teleportNote = passNote;
    // The round without a tap runs first as the control: it shows that the sound would stay booked
    // if nothing interfered.
    for (bool tapped : {false, true}) {
        SCOPED_TRACE(tapped ? "tapped" : "not tapped");
        Portal& a = MakePortal({1.5f, 1.5f}, Orientation::NE);
        Portal& b = MakePortal({4.5f, 1.5f}, Orientation::NE);
        a.other = &b;
        b.other = &a;
        a.teleportSound = &AddPlayer(a.gameObject(), teleportNote);
        double c = NextInstant();
        Ball& ball = Approach(a, {1, 1.5f}, {1, -1}, c);  // on its way through the open half
        // One step books the sound, still ahead of the contact instant.
        Steps(1);
        const TimedObject teleport(c + UNIT / 4, *teleportNote);
        ASSERT_TRUE(sounds->IsPlaying(teleport)) << "booked for the portal point";
        StepUntil(c);
        // The tap comes after the sound was booked and before the ball gets to the portal point
        // 0.125 s later, so there is a booking to take back.
        if (tapped) a.Rotate(static_cast<int>(a.Rotation()));  // NE to SW: the way is shut
        StepUntil(c + UNIT / 4);
        Steps(1);
        // Without a tap the sound still counts as playing just after its instant, so a false here
        // means it was withdrawn and not that it ran out.
        EXPECT_EQ(sounds->IsPlaying(teleport), !tapped);
        EXPECT_EQ(ball.Active(), tapped) << "turned back by the face, not teleported";
        ball.Remove();
        // Both portals go before the next round, which builds its own at the same two places.
        engine::DestroyImmediate(&a.gameObject());
        engine::DestroyImmediate(&b.gameObject());
        Steps(2);
    }
}

}  // namespace
