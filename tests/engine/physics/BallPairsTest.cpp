// Balls on layers the matrix keeps apart from themselves find their pairs outside Box2D's tree:
// what they report must be what they report inside it, and queries still see them.

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/Physics2D.h"

using namespace engine;
using namespace physicstest;

namespace {

class BallPairs : public PhysicsTest {
protected:
    // Balls pass a static block and a moving box, and meet ghost balls (circles of a layer of
    // their own); no ball meets another ball, no ghost another ghost, so whether the matrix
    // pairs a layer with itself (it keeps the circles in Box2D's tree) must change nothing.
    // Returns what every object was told, in order.
    std::vector<std::string> Run(bool inTree) {
        auto& s = eng().settings();
        s.SetLayersCollide(BALL, BALL, inTree);
        s.SetLayersCollide(GHOST, GHOST, inTree);
        s.SetLayersCollide(GHOST, BALL, true);
        std::vector<GameObject*> all = {
            &Box("Wall", {0, 0}),
            &Ball("Across", {-2, 0}, {2, 0}),
            &Ball("Up", {3, -2}, {0, 2}),
            &Ball("Ghost", {3, 2}, {0, -2}, GHOST),
            &Ball("Touching", {5, 0}, {0, 0}),
            &Ball("GhostTouching", {5.4f, 0}, {0, 0}, GHOST),
            &Ball("UnderSlider", {7, -2}, {0, 2}),
        };
        GameObject& slider = Box("Slider", {7, 2});
        auto& body = slider.AddComponent<Rigidbody2D>();
        body.SetBodyType(RigidbodyType2D::Kinematic);
        body.SetVelocity({0, -2});
        all.push_back(&slider);
        Steps(120);
        std::vector<std::string> told;
        for (GameObject* go : all)
            for (const TriggerEvent& e : Log(*go).events)
                told.push_back(go->name() + (e.enter ? " enter " : " exit ") + e.other + " @" +
                               std::to_string(e.step));
        return told;
    }
};

TEST_F(BallPairs, OutsideTheTreeReportsWhatInsideItDoes) {
    std::vector<std::string> inside = Run(true);
    // Every pair meets: the wall, the ghost, the slider, and two circles touching at a point.
    EXPECT_EQ(std::count_if(inside.begin(), inside.end(),
                            [](const std::string& t) { return t.find(" enter ") != t.npos; }),
              8);
    TearDown();
    SetUp();
    EXPECT_EQ(Run(false), inside);
}

TEST_F(BallPairs, QueriesSeeBallsOutsideTheTree) {
    GameObject& ghost = Ball("Ghost", {1, 1}, {1, 0}, GHOST);
    Steps(5);  // at x = 1.1
    std::vector<Collider2D*> out;
    const Collider2D* circle = ghost.GetComponent<CircleCollider2D>();
    EXPECT_EQ(Physics2D::OverlapPoint({1.25f, 1}), circle);
    EXPECT_EQ(Physics2D::OverlapPoint({0.85f, 1}), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircleAll({1.1f, 1.4f}, 0.3f, out), 1);
    EXPECT_EQ(Physics2D::OverlapBoxAll({1.1f, 0.5f}, {1, 0.5f}, 0, out), 0);
}

}  // namespace
