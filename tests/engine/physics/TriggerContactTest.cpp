// Trigger contacts on real Box2D scenes: which pairs report, at which fixed step, and how
// leaving the simulation ends them.

#include <gtest/gtest.h>

#include "PhysicsFixture.h"

using namespace engine;
using namespace physicstest;

namespace {

// None leaves the collider without a Rigidbody2D, which is a different setup from a body of type
// Static.
enum class BoxBody { None, Static, Kinematic, Dynamic };

// For the oncoming box the centres start 4 apart and the shapes overlap while they are within 0.7.
// 4 - 0.08 k first drops below 0.7 at k = 42 and below -0.7 at k = 59, which gives that row its
// steps.
struct PassCase {
    const char* name;
    BoxBody body;
    float boxX, boxVelocity;
    long enterStep, exitStep;
};

// A ball of radius 0.2 leaves x = -2 at 2 units/s (0.04 per step) through a 1 x 1 box: it
// overlaps from x > -0.7 (step 33) to x > 0.7 (step 68). An oncoming box closes 0.08 a step.
const PassCase PASS_CASES[] = {
    {"StaticCollider", BoxBody::None, 0, 0, 33, 68},
    {"StaticBody", BoxBody::Static, 0, 0, 33, 68},
    {"KinematicStill", BoxBody::Kinematic, 0, 0, 33, 68},
    {"KinematicOncoming", BoxBody::Kinematic, 2, -2, 42, 59},
    {"DynamicWithoutGravity", BoxBody::Dynamic, 0, 0, 33, 68},
};

void PrintTo(const PassCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerPass : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

// Runs the same pass against each kind of body and compares complete logs, so a repeated enter or
// a stray exit fails as surely as a wrong step.
TEST_P(TriggerPass, OneEnterAndOneExitAtTheExpectedSteps) {
    const PassCase& c = GetParam();
    GameObject& box = Box("Box", {c.boxX, 0});
    if (c.body != BoxBody::None) {
        auto& body = box.AddComponent<Rigidbody2D>();
        body.SetBodyType(c.body == BoxBody::Static      ? RigidbodyType2D::Static
                         : c.body == BoxBody::Kinematic ? RigidbodyType2D::Kinematic
                                                        : RigidbodyType2D::Dynamic);
        // Without this a dynamic box would fall out of the ball's path before the ball arrives.
        body.SetGravityScale(0);
        body.SetVelocity({c.boxVelocity, 0});
    }
    GameObject& ball = Ball("Ball", {-2, 0}, {2, 0});
    // Goes past the last expected exit at step 68, so a late second contact would still be logged.
    Steps(80);

    // Both sides must hear of the contact in the same step, each given the other's name.
    std::vector<TriggerEvent> ballSaw{{true, "Box", c.enterStep}, {false, "Box", c.exitStep}};
    std::vector<TriggerEvent> boxSaw{{true, "Ball", c.enterStep}, {false, "Ball", c.exitStep}};
    EXPECT_EQ(Log(ball).events, ballSaw);
    EXPECT_EQ(Log(box).events, boxSaw);
    // The body's motion is written back to its Transform.
    EXPECT_NEAR(ball.transform().position().x, -2 + 0.04f * 80, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(BodyKinds, TriggerPass, ::testing::ValuesIn(PASS_CASES),
                         [](const auto& tp) { return std::string(tp.param.name); });

// ---- leaving the simulation ---------------------------------------------------------------------

struct LeaveCase {
    const char* name;
    void (*leave)(GameObject& ball);
    void (*back)(GameObject& ball);  // nullptr: gone for good
    // False where the object itself is deactivated or destroyed; a change to just its collider or
    // body leaves its behaviours listening.
    bool ballHearsExit;              // the ball's own behaviours are told (its object stays active)
};

// Each row takes the ball out of the simulation in a different way without moving it, so its exit
// can't come from the shapes drifting apart.
const LeaveCase LEAVE_CASES[] = {
    {"ColliderDisabled",
     [](GameObject& b) { b.GetComponent<CircleCollider2D>()->SetEnabled(false); },
     [](GameObject& b) { b.GetComponent<CircleCollider2D>()->SetEnabled(true); }, true},
    {"ObjectDeactivated", [](GameObject& b) { b.SetActive(false); },
     [](GameObject& b) { b.SetActive(true); }, false},
    {"BodyNotSimulated", [](GameObject& b) { b.GetComponent<Rigidbody2D>()->SetSimulated(false); },
     [](GameObject& b) { b.GetComponent<Rigidbody2D>()->SetSimulated(true); }, true},
    {"BodyDisabled", [](GameObject& b) { b.GetComponent<Rigidbody2D>()->SetEnabled(false); },
     [](GameObject& b) { b.GetComponent<Rigidbody2D>()->SetEnabled(true); }, true},
    {"ColliderDestroyed", [](GameObject& b) { Destroy(b.GetComponent<CircleCollider2D>()); },
     nullptr, true},
    {"ObjectDestroyed", [](GameObject& b) { Destroy(&b); }, nullptr, false},
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerLeave : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

// Overlaps the two, takes the ball away, waits, and brings it back where the row allows. The box
// must hear one exit whichever way the ball left, even if the ball is gone for good.
TEST_P(TriggerLeave, EndsContactsWithExitAndComingBackStartsThem) {
    const LeaveCase& c = GetParam();
    GameObject& box = Box("Box", {0, 0});
    // Held through a Ref because one row destroys the object; the Ref then tests false, which the
    // check further down relies on.
    Ref<GameObject> ball = &Ball("Ball", {0, 0}, {0, 0});
    Steps(2);
    ASSERT_EQ(Log(box).events, (std::vector<TriggerEvent>{{true, "Ball", 1}}));

    c.leave(*ball);
    Step(0.02);  // deferred destruction happens at the end of this frame
    EXPECT_EQ(Log(box).Count(false), 1);
    // The name must still be readable in the exit call, also when the ball is being destroyed.
    EXPECT_EQ(Log(box).events.back().other, "Ball");
    if (ball) {
        EXPECT_EQ(Log(*ball).Count(false), c.ballHearsExit ? 1 : 0);
    }
    // The world must drop the pair as well as report its end, or a stale contact would remain with
    // a collider that has left.
    EXPECT_EQ(world->contactCount(), 0);

    // The ball's position still lies over the box, so these steps would show a contact restarted
    // by mistake.
    Steps(3);
    EXPECT_EQ(Log(box).Count(true), 1) << "no new contact while away";
    // Rows with no way back end here, which also keeps the destroyed ball from being dereferenced
    // below.
    if (!c.back) return;
    c.back(*ball);
    Step(0.02);
    EXPECT_EQ(Log(box).Count(true), 2);
    // Coming back adds an enter only; the earlier exit must not be sent again.
    EXPECT_EQ(Log(box).Count(false), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerLeave, ::testing::ValuesIn(LEAVE_CASES),
                         [](const auto& tp) { return std::string(tp.param.name); });

// ---- filtering, teleports, hierarchy
// --------------------------------------------------------------

TEST_F(PhysicsTest, LayerMatrixDecidesAndALayerChangeRefilters) {
    GameObject& box = Box("Box", {0, 0});
    GameObject& ball = Ball("Ball", {0, 0}, {0, 0}, GHOST);
    Steps(3);
    EXPECT_TRUE(Log(box).events.empty()) << "Ghost and Block are not paired in the matrix";

    // Nothing moves, so the enter at step 4 comes purely from filtering the existing overlap
    // again. The change back must end it one step later in the same way.
    ball.SetLayer(BALL);
    Step(0.02);
    EXPECT_EQ(Log(box).events, (std::vector<TriggerEvent>{{true, "Ball", 4}}));
    ball.SetLayer(GHOST);
    Step(0.02);
    EXPECT_EQ(Log(box).events, (std::vector<TriggerEvent>{{true, "Ball", 4}, {false, "Ball", 5}}));
}

TEST_F(PhysicsTest, ChangingBetweenAllowedLayersKeepsTheContact) {
    // Opens the second pair, so the ball goes from one allowed layer to another. Refiltering must
    // then leave the running contact alone, with no exit and new enter in between.
    eng().settings().SetLayersCollide(GHOST, BLOCK, true);
    GameObject& box = Box("Box", {0, 0});
    GameObject& ball = Ball("Ball", {0, 0}, {0, 0});
    Steps(2);
    ball.SetLayer(GHOST);
    Steps(2);
    EXPECT_EQ(Log(box).events, (std::vector<TriggerEvent>{{true, "Ball", 1}}));
}

TEST_F(PhysicsTest, PairsWithoutATriggerReportNothing) {
    GameObject& box = Box("Box", {0, 0});
    box.GetComponent<BoxCollider2D>()->SetIsTrigger(false);
    GameObject& ball = Ball("Ball", {0, 0}, {0, 0});
    ball.GetComponent<CircleCollider2D>()->SetIsTrigger(false);
    Steps(2);
    EXPECT_TRUE(Log(box).events.empty());
    // One trigger in the pair is enough: the box stays solid. The flag changes while the shapes
    // already overlap, and the next step, the third, must report it.
    ball.GetComponent<CircleCollider2D>()->SetIsTrigger(true);
    Step(0.02);
    EXPECT_EQ(Log(box).events, (std::vector<TriggerEvent>{{true, "Ball", 3}}));
}

TEST_F(PhysicsTest, TeleportsAndMovePositionReportAtTheNextStep) {
    GameObject& box = Box("Box", {0, 0});
    GameObject& ball = Ball("Ball", {-3, 0}, {0, 0});
    auto& body = *ball.GetComponent<Rigidbody2D>();
    Steps(2);
    // Jumps from clear of the box to inside it with no path between; the overlap is judged at the
    // new place when the step runs.
    ball.transform().SetPosition({0.2f, 0, 0});
    EXPECT_TRUE(Log(box).events.empty()) << "nothing happens before the step";
    Step(0.02);
    EXPECT_EQ(Log(box).events, (std::vector<TriggerEvent>{{true, "Ball", 3}}));

    // A velocity of 1 is worth 0.02 a step. It is skipped in the step that carries out the move,
    // stays stored, and takes effect again afterwards: -3 becomes -2.98.
    body.SetVelocity({1, 0});
    body.MovePosition({-3, 1});
    Step(0.02);
    EXPECT_EQ(Log(box).events, (std::vector<TriggerEvent>{{true, "Ball", 3}, {false, "Ball", 4}}));
    EXPECT_EQ(body.position(), (Vector2{-3, 1})) << "the move replaces this step's velocity";
    EXPECT_EQ(ball.transform().position(), (Vector3{-3, 1, 0}));
    EXPECT_EQ(body.velocity(), (Vector2{1, 0}));
    Step(0.02);
    EXPECT_NEAR(body.position().x, -2.98f, 1e-5f);
}

// The hand has a collider but no body of its own, so it belongs to the carrier's body and moves
// with it. Contacts go to the behaviours of both objects.
TEST_F(PhysicsTest, ChildColliderMovesWithItsBodyAndTellsTheBodyObject) {
    GameObject& post = Box("Post", {3.1f, 0});
    GameObject& carrier = GameObject::Create("Carrier");
    carrier.AddComponent<TriggerLog>();
    auto& body = carrier.AddComponent<Rigidbody2D>();
    body.SetBodyType(RigidbodyType2D::Kinematic);
    body.SetVelocity({2, 0});
    GameObject& hand = GameObject::Create("Hand");
    hand.transform().SetParent(&carrier.transform());
    hand.transform().SetLocalPosition({1, 0, 0});
    hand.SetLayer(BALL);
    hand.AddComponent<BoxCollider2D>().SetIsTrigger(true);
    hand.AddComponent<TriggerLog>();
    // Checked before any step, so the link to the parent's body must exist as soon as the collider
    // is added.
    ASSERT_EQ(hand.GetComponent<BoxCollider2D>()->attachedRigidbody(), &body);

    // The hand's right edge, 1.5 + 0.04 k, passes the post's left edge 2.6 at step 28.
    Steps(30);
    std::vector<TriggerEvent> saw{{true, "Post", 28}};
    EXPECT_EQ(Log(hand).events, saw);
    EXPECT_EQ(Log(carrier).events, saw) << "the body's object hears its children's contacts";
    // The other side is told the collider's own object, Hand, not the body's object, and only once
    // although two objects listen on this side.
    EXPECT_EQ(Log(post).events, (std::vector<TriggerEvent>{{true, "Hand", 28}}));
}

TEST_F(PhysicsTest, StaticColliderFollowsAnAnimatedChildRotation) {
    // A turning block's sweep: a thin bar on a child that turns from pointing right to up.
    GameObject& block = GameObject::Create("Block");
    GameObject& sweep = GameObject::Create("Sweep");
    sweep.transform().SetParent(&block.transform());
    sweep.SetLayer(BLOCK);
    auto& bar = sweep.AddComponent<PolygonCollider2D>();
    // One unit long and 0.1 thick with its end at the child's origin, so turning the child swings
    // it like a clock hand. The ball covers y from 0.6 to 1: clear of the bar while it points
    // right, crossed once it points up.
    bar.SetPoints({{0, -0.05f}, {1, -0.05f}, {1, 0.05f}, {0, 0.05f}});
    bar.SetIsTrigger(true);
    GameObject& ball = Ball("Ball", {0, 0.8f}, {0, 0});
    Steps(2);
    EXPECT_TRUE(Log(ball).events.empty());

    sweep.transform().SetLocalEulerAngles({0, 0, 90});
    Step(0.02);
    EXPECT_EQ(Log(ball).events, (std::vector<TriggerEvent>{{true, "Sweep", 3}}));
    // Moves the parent only; the child's collider has to follow through the hierarchy without a
    // body to drive it.
    block.transform().SetPosition({5, 0, 0});  // the whole block moves away
    Step(0.02);
    EXPECT_EQ(Log(ball).events,
              (std::vector<TriggerEvent>{{true, "Sweep", 3}, {false, "Sweep", 4}}));
}

TEST_F(PhysicsTest, ConcavePolygonsKeepTheirNotch) {
    // A U shape: the ball sits in the notch, inside the outline's hull but outside the shape.
    GameObject& cup = GameObject::Create("Cup");
    cup.SetLayer(BLOCK);
    auto& u = cup.AddComponent<PolygonCollider2D>();
    // The walls fill x from 0.5 to 1 on each side and the floor ends at y = -0.5. A ball of radius
    // 0.2 on the middle line clears both walls. If the outline were replaced by its convex hull,
    // enter would come at step 1.
    u.SetPoints(
        {{-1, -1}, {1, -1}, {1, 1}, {0.5f, 1}, {0.5f, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 1}, {-1, 1}});
    u.SetIsTrigger(true);
    GameObject& ball = Ball("Ball", {0, 0.5f}, {0, -2});
    Steps(3);
    EXPECT_TRUE(Log(ball).events.empty());
    Steps(5);  // down to y 0.18; its bottom reaches the notch floor at -0.5 at step 21
    EXPECT_TRUE(Log(ball).events.empty());
    // Brings the total to 23 steps, two past the expected touch.
    Steps(15);
    EXPECT_EQ(Log(ball).Count(true), 1);
}

// Disabling a behaviour doesn't stop it from being told about contacts: the log records the enter
// although it is switched off.
TEST_F(PhysicsTest, TriggerCallbacksReachDisabledBehaviours) {
    GameObject& box = Box("Box", {0, 0});
    Log(box).SetEnabled(false);
    Ball("Ball", {0, 0}, {0, 0});
    Step(0.02);
    EXPECT_EQ(Log(box).Count(true), 1);
}

// A handler that disables the other collider while it is told about the contact.
class Disabler : public Behaviour {
    RONDO_OBJECT(Disabler, Behaviour)
public:
    void OnTriggerEnter2D(Collider2D& other) override { other.SetEnabled(false); }
};

// The handler ends the contact while it is being reported. The exit must come within the same
// step, and the world must be left without the pair.
TEST_F(PhysicsTest, DisablingTheOtherColliderInsideEnterEndsThePairOnce) {
    GameObject& box = Box("Box", {0, 0});
    box.AddComponent<Disabler>();
    GameObject& ball = Ball("Ball", {0, 0}, {0, 0});
    Step(0.02);
    // The box heard enter and then exit; the ball, whose turn had not come, hears neither.
    EXPECT_EQ(Log(box).events, (std::vector<TriggerEvent>{{true, "Ball", 1}, {false, "Ball", 1}}));
    EXPECT_TRUE(Log(ball).events.empty());
    EXPECT_EQ(world->contactCount(), 0);
}

}  // namespace

namespace {

// The character's layer is allowed to meet the spot's, so the silence at first comes from the body
// types. Turning kinematic starts the contact at step 3, the drag at step 4 keeps it, and turning
// static again ends it at step 5 although the shapes still overlap.
TEST_F(PhysicsTest, BodyTypeChangeStartsAndEndsContactsWithStaticColliders) {
    // A character: a static body at rest on its spot, kinematic while dragged.
    GameObject& spot = Box("Spot", {0, 0});
    GameObject& character = Box("Character", {0, 0}, {1, 1}, BALL);
    auto& body = character.AddComponent<Rigidbody2D>();
    body.SetBodyType(RigidbodyType2D::Static);
    Steps(2);
    EXPECT_TRUE(Log(spot).events.empty()) << "two static shapes never report";

    body.SetBodyType(RigidbodyType2D::Kinematic);
    Step(0.02);
    EXPECT_EQ(Log(spot).events, (std::vector<TriggerEvent>{{true, "Character", 3}}));
    character.transform().SetPosition({0.5f, 0, 0});  // dragged along, still over the spot
    Step(0.02);
    body.SetBodyType(RigidbodyType2D::Static);
    Step(0.02);
    EXPECT_EQ(Log(spot).events,
              (std::vector<TriggerEvent>{{true, "Character", 3}, {false, "Character", 5}}));
    // Changing the type must keep the dragged position rather than go back to where the body
    // began.
    EXPECT_EQ(body.position(), (Vector2{0.5f, 0}));
}

}  // namespace

namespace {

// The template is constructed directly and not through GameObject::Create; its body and collider
// must stay out of the world while its copies take part.
TEST_F(PhysicsTest, InstantiatedCopiesSimulateAndTheTemplateDoesNot) {
    GameObject templ("BallTemplate");  // a free template, as pools keep
    templ.SetLayer(BALL);
    auto& body = templ.AddComponent<Rigidbody2D>();
    body.SetBodyType(RigidbodyType2D::Kinematic);
    body.SetVelocity({2, 0});
    auto& shape = templ.AddComponent<CircleCollider2D>();
    shape.SetRadius(0.2f);
    shape.SetIsTrigger(true);
    templ.AddComponent<TriggerLog>();
    Box("Box", {0, 0});
    GameObject& a = Instantiate(templ, {-2, 0, 0}, Quaternion::identity());
    // At y = 0.5 the centre is level with the box's top edge, so this copy also touches at x =
    // -0.7 and enters at step 33. The copies are 0.5 apart, more than their two radii, so they
    // don't report each other although BALL meets BALL.
    GameObject& b = Instantiate(templ, {-2, 0.5f, 0}, Quaternion::identity());
    // The box and the two copies; the template's collider isn't counted.
    EXPECT_EQ(world->colliderCount(), 3);
    Steps(40);
    EXPECT_EQ(Log(a).events, (std::vector<TriggerEvent>{{true, "Box", 33}}));
    EXPECT_EQ(Log(b).events, (std::vector<TriggerEvent>{{true, "Box", 33}}));
    EXPECT_TRUE(Log(templ).events.empty());
    // A velocity of 2 was set on it, so a simulated template would have moved by now.
    EXPECT_EQ(templ.transform().position(), Vector3{});
}

}  // namespace
