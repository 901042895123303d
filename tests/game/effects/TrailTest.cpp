// Ball trails: point corrections, the fade-in after a colour change, delayed release.

#include <gtest/gtest.h>

#include "Game/Effects/AssetSwap.h"
#include "Game/Effects/TrailManager.h"
#include "engine/core/Time.h"
#include "engine/render/TrailRenderer.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Tests either drive the template's Trail directly or hand it to a TrailManager. They repeat the
// template's numbers as literals: duration 0.5, tail alpha 0.2 and end width 0.05.
class TrailTest : public testsupport::EngineTest {
protected:
    // A trail template with a fading gradient and a tapering end.
    Trail& MakeTemplate() {
        auto& go = GameObject::Create("Trail");
        auto& r = go.AddComponent<engine::TrailRenderer>();
        r.time = 0.5f;
        r.startWidth = 0.2f;
        r.endWidth = 0.05f;
        engine::GradientColorKey colors[] = {{engine::Color::white(), 0},
                                             {engine::Color::white(), 1}};
        engine::GradientAlphaKey alphas[] = {{1, 0}, {0.2f, 1}};
        engine::Gradient g;
        g.SetKeys(colors, 2, alphas, 2);
        r.SetColorGradient(g);
        // Trail goes on last, when the renderer and the AssetSwap are already on the object.
        go.AddComponent<AssetSwap>().editorOnly = false;
        return go.AddComponent<Trail>();
    }
    TrailManager& MakeManager(Trail& templ) {
        auto& go = GameObject::Create("Trails");
        // Kept inactive until the template is assigned, so activation finds it set.
        go.SetActive(false);
        auto& m = go.AddComponent<TrailManager>();
        m.templateObject = &templ;
        go.SetActive(true);
        return m;
    }
};

TEST_F(TrailTest, CorrectionsNeedTwoPointsAndACutBreaksTheStrip) {
    Trail& trail = MakeTemplate();
    auto* r = trail.trailRenderer();
    trail.AdjustEnd({5, 5}, true);  // no points: nothing
    r->AddPosition({0, 0, 0});
    trail.AdjustEnd({5, 5}, false);
    EXPECT_EQ(r->GetPosition(0), (Vector3{0, 0, 0})) << "one point: nothing";

    // AdjustStart only notes the correction; a later frame applies it once the strip has two
    // points, and adjustNextFrame stays true until then.
    trail.AdjustStart({-1, -1});
    Step();
    EXPECT_TRUE(trail.adjustNextFrame()) << "a pending start waits for a second point";
    r->AddPosition({1, 1, 0});
    r->AddPosition({2, 2, 0});
    Step();
    EXPECT_FALSE(trail.adjustNextFrame());
    // The start correction rewrites two points: both take the new x and y, but the first gets z
    // -0.5 and the second z 0. Point 1 thus moves from (1, 1, 0) to (-1, -1, 0).
    EXPECT_EQ(r->GetPosition(0), (Vector3{-1, -1, -0.5f}));
    EXPECT_EQ(r->GetPosition(1), (Vector3{-1, -1, 0}));

    // A cut at the end does the same from the other side. With three points the middle one belongs
    // to both corrections, so this overwrites what AdjustStart put there.
    trail.AdjustEnd({3, 2.5f}, true);
    EXPECT_EQ(r->GetPosition(2), (Vector3{3, 2.5f, -0.5f}));
    EXPECT_EQ(r->GetPosition(1), (Vector3{3, 2.5f, 0}));
    trail.AdjustEnd({4, 4}, false);
    EXPECT_EQ(r->GetPosition(2), (Vector3{4, 4, -0.5f})) << "without a cut only x and y move";
}

TEST_F(TrailTest, AColourChangeStartsOpaqueAndUntaperedAndEasesBackOverOneDuration) {
    Trail& trail = MakeTemplate();
    auto* r = trail.trailRenderer();
    trail.SetColor(ColorType::Red);
    // A step of zero length runs a frame without advancing the fade, so its very start can be
    // seen: the tail alpha is 1 instead of 0.2 and the end width 0.2 instead of 0.05.
    Step(0.0);
    EXPECT_NEAR(r->colorGradient().alphaKey(1).alpha, 1.0f, 1e-5);
    EXPECT_NEAR(r->endWidth, r->startWidth, 1e-5);
    for (int i = 0; i < 40; ++i) Step(1.0 / 60);  // past one duration of 0.5 s
    EXPECT_NEAR(r->colorGradient().alphaKey(1).alpha, 0.2f, 0.03f);
    EXPECT_NEAR(r->endWidth, 0.05f, 0.01f);
    EXPECT_NEAR(r->colorGradient().alphaKey(0).alpha, 1.0f, 1e-5);
}

TEST_F(TrailTest, ATrailPutBackIsReleasedOnlyAfterItsDurationAndTheBuffer) {
    Trail& templ = MakeTemplate();
    TrailManager& manager = MakeManager(templ);
    auto& ball = GameObject::Create("Ball");
    ball.transform().SetPosition({2, 3, 0});
    Trail* trail = manager.Get(ball.transform(), ColorType::Orange);
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->transform().parent(), &ball.transform());
    EXPECT_EQ(trail->transform().position(), (Vector3{2, 3, 0})) << "draws from its ball";
    EXPECT_TRUE(trail->enabled());
    EXPECT_TRUE(trail->trailRenderer()->emitting);

    double putAt = engine::Time::time();
    manager.Put(*trail);
    // Once detached, the trail no longer moves with the ball, and with emitting off it adds no
    // points while the old ones fade.
    EXPECT_EQ(trail->transform().parent(), nullptr);
    EXPECT_FALSE(trail->trailRenderer()->emitting);
    EXPECT_EQ(manager.QueuedCount(), 1u);
    // The wait is the renderer's 0.5 s plus a 0.1 s buffer. FreeCount is checked before each step,
    // so the frame that crosses the limit is not judged; the extra step after the loop gives the
    // manager one more frame to release.
    while (engine::Time::time() <= putAt + 0.5 + 0.1) {
        EXPECT_EQ(manager.FreeCount(), 0u) << "at " << engine::Time::time();
        Step(1.0 / 60);
    }
    Step(1.0 / 60);
    EXPECT_EQ(manager.FreeCount(), 1u);
    EXPECT_FALSE(trail->enabled());
    // The points must be gone before reuse, or the next ball's trail would be joined to the old
    // path.
    EXPECT_EQ(trail->trailRenderer()->positionCount(), 0);

    // Reused for another ball: placed at that ball, not where it was released.
    auto& other = GameObject::Create("Other");
    other.transform().SetPosition({-4, 1, 0});
    Trail* again = manager.Get(other.transform(), ColorType::Red);
    // The same pointer shows that Get takes the released trail from the free ones instead of
    // making another.
    EXPECT_EQ(again, trail);
    EXPECT_EQ(again->transform().position(), (Vector3{-4, 1, 0}));
}

}  // namespace
