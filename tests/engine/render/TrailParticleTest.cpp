// Trails and particles in real frames: fading along the gradient, point expiry on scaled
// time, stored points, particles moving by their velocity, bursts, children.

#include "RenderFixture.h"

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;
using rendertest::Near;

namespace {

// Runs trails and particle systems through frames of 1/60 s and checks them by point or particle
// count, by position and by pixel. Each fixture has a maker that gives a plain, predictable
// component; a test changes the few settings it is about, steps the engine, then reads the result.
// Tests that read pixels create a camera first, because PixelAt goes through the main camera. The
// others need none, and some never step, since writes, Emit and Clear show in the counts at once.
class TrailTest : public rendertest::RenderTest {
protected:
    TrailRenderer& MakeTrail() {
        auto& go = GameObject::Create("Trail");
        auto& t = go.AddComponent<TrailRenderer>();
        t.time = 1;
        t.startWidth = t.endWidth = 0.5f;
        // Below the 0.1 units moved per frame in the fading test, so each of those frames can
        // leave a point.
        t.minVertexDistance = 0.05f;
        // White, opaque at the head, transparent at the tail.
        GradientColorKey colors[1] = {{Color::white(), 0}};
        // Each key is a value and then its place along the trail: alpha 1 at 0 and alpha 0 at 1.
        // In between, a point a quarter through its life has alpha 0.75.
        GradientAlphaKey alphas[2] = {{1, 0}, {0, 1}};
        Gradient g;
        g.SetKeys(colors, 1, alphas, 2);
        t.SetColorGradient(g);
        return t;
    }
};

TEST_F(TrailTest, TrailFadesAlongItsGradientFromHeadToTail) {
    MakeCamera();
    auto& trail = MakeTrail();
    // Move right at 6 units per second for half a second: points from x = -3 to 0.
    for (int i = 0; i <= 30; ++i) {
        // 31 positions, 0.1 apart. The point left at x = -3 is 30 frames old at the end, half of
        // the trail's one second, so none has expired when the pixels are read.
        trail.transform().SetPosition({-3 + 0.1f * static_cast<float>(i), 0, 0});
        Step();
    }
    // Newer points are brighter: brightness grows towards the head.
    float tail = PixelAt({-2.6f, 0}).r, middle = PixelAt({-1.5f, 0}).r,
          head = PixelAt({-0.2f, 0}).r;
    // White over black makes the red channel equal to the alpha. At x = -2.6 the trail is 26
    // frames old, so about 0.57; at -1.5 it is 15 frames, 0.75; at -0.2 it is 2 frames, about
    // 0.97.
    EXPECT_LT(tail, middle);
    EXPECT_LT(middle, head);
    EXPECT_GT(head, 0.85f);
    EXPECT_NEAR(middle, 0.75f, 0.08f);  // that point is 0.25 s old in a 1 s trail
    EXPECT_TRUE(Near(PixelAt({-1.5f, 0.5f}), Color::black()));  // beyond half the width
}

TEST_F(TrailTest, PointsExpireAfterTimeOnScaledTime) {
    MakeCamera();
    auto& trail = MakeTrail();
    trail.transform().SetPosition({0, 0, 0});
    Step();
    trail.transform().SetPosition({1, 0, 0});
    Step();
    ASSERT_EQ(trail.positionCount(), 2);
    // No new points from here on, so the count can change only by expiry.
    trail.emitting = false;
    Time::SetTimeScale(0);  // paused: nothing ages
    // Two seconds of frames, twice the trail's time: points aged by real time would all be gone.
    for (int i = 0; i < 120; ++i) Step();
    EXPECT_EQ(trail.positionCount(), 2);
    Time::SetTimeScale(1);
    for (int i = 0; i < 50; ++i) Step();  // 0.83 s: both still alive
    EXPECT_EQ(trail.positionCount(), 2);
    // 62 frames since the pause ended, about 1.03 s, which takes even the newer point past its one
    // second.
    for (int i = 0; i < 12; ++i) Step();  // past 1 s for both
    EXPECT_EQ(trail.positionCount(), 0);
    // Draws a frame that begins with no points, so the pixel halfway between the two old ones must
    // be background.
    Step();
    EXPECT_TRUE(Near(PixelAt({0.5f, 0}), Color::black()));
}

TEST_F(TrailTest, StoredPointsCanBeReadWrittenAndCleared) {
    auto& trail = MakeTrail();
    // The points are then only those written by hand.
    trail.emitting = false;
    const Vector3 pts[3] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    trail.SetPositions(pts, 3);
    ASSERT_EQ(trail.positionCount(), 3);
    trail.SetPosition(2, {2, 0, -0.5f});
    trail.SetPosition(7, {9, 9, 9});  // ignored
    Vector3 out[3];
    EXPECT_EQ(trail.GetPositions(out, 3), 3);
    EXPECT_EQ(out[1], (Vector3{1, 1, 0}));
    EXPECT_EQ(out[2], (Vector3{2, 0, -0.5f}));
    trail.Clear();
    EXPECT_EQ(trail.positionCount(), 0);
}

TEST_F(TrailTest, NewPointOnlyAfterMinimumVertexDistance) {
    auto& trail = MakeTrail();
    trail.minVertexDistance = 0.5f;
    trail.transform().SetPosition({0, 0, 0});
    Step();
    trail.transform().SetPosition({0.3f, 0, 0});
    Step();
    EXPECT_EQ(trail.positionCount(), 1);
    // The distance counts from the last stored point at 0, not from the last position: 0.6 exceeds
    // 0.5, though this move is only 0.3.
    trail.transform().SetPosition({0.6f, 0, 0});
    Step();
    EXPECT_EQ(trail.positionCount(), 2);
}

class ParticleTest : public rendertest::RenderTest {
protected:
    // Gives a stopped, empty system with no emission of its own, so a test's counts come only from
    // what it asks for.
    ParticleSystem& MakeSystem(GameObject* parent = nullptr) {
        auto& go = GameObject::Create("Particles");
        if (parent) go.transform().SetParent(&parent->transform(), false);
        auto& p = go.AddComponent<ParticleSystem>();
        p.main.playOnAwake = false;
        // Longer than the tests here run, so particles do not die unless a test shortens this.
        p.main.startLifetime = 10;
        p.main.startSize = 0.5f;
        p.emission.rateOverTime = 0;
        // The first argument leaves children alone, the second also removes particles already
        // emitted.
        p.Stop(false, true);  // it played on awake, before the settings above
        return p;
    }
};

TEST_F(ParticleTest, EmittedParticleMovesByItsVelocityWithTheSystemSettings) {
    MakeCamera();
    auto& ps = MakeSystem();
    ps.main.startColor = Color(0, 1, 0);
    ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps.SetMaterial(RenderMaterial::Normal);
    ps.sprite = Sprite::FromShape("square", 16, Color::white(), 16);
    ParticleSystem::EmitParams e;
    // Only place and velocity are given; colour, size and lifetime come from `main`.
    e.SetPosition({-2, 1, 0});
    e.SetVelocity({3, -1, 0});
    ps.Emit(e, 1);
    ASSERT_EQ(ps.particleCount(), 1);
    for (int i = 0; i < 60; ++i) Step();  // one second
    Vector3 p = ps.GetParticleWorldPosition(0);
    // One second at (3, -1) from (-2, 1) ends at (1, 0).
    EXPECT_NEAR(p.x, 1, 1e-3f);
    EXPECT_NEAR(p.y, 0, 1e-3f);
    EXPECT_TRUE(Near(PixelAt({1, 0}), Color(0, 1, 0)));  // the start colour still applies
    EXPECT_TRUE(Near(PixelAt({-2, 1}), Color::black()));
}

TEST_F(ParticleTest, LocalSpaceParticlesFollowTheirSystem) {
    auto& ps = MakeSystem();
    ParticleSystem::EmitParams e;
    e.SetPosition({1, 0, 0});
    e.SetVelocity({0, 0, 0});
    ps.Emit(e, 1);
    // Moved after the emission and with zero velocity, so only the system's own move can change
    // the result: local (1, 0) plus (5, 5) is (6, 5).
    ps.transform().SetPosition({5, 5, 0});
    Step();
    EXPECT_NEAR(ps.GetParticleWorldPosition(0).x, 6, 1e-4f);
    EXPECT_NEAR(ps.GetParticleWorldPosition(0).y, 5, 1e-4f);
    // Reads past the end are safe: the system's place and a default particle.
    EXPECT_EQ(ps.GetParticleWorldPosition(3), (Vector3{5, 5, 0}));
    EXPECT_EQ(ps.GetParticle(-1).age, 0);
}

TEST_F(ParticleTest, ParticlesDieAfterTheirLifetimeAndMaxParticlesCaps) {
    auto& ps = MakeSystem();
    ps.main.startLifetime = 0.5f;
    ps.main.maxParticles = 5;
    ps.Emit(20);
    // Emit fills up to the cap and drops the rest: 20 asked for, 5 kept.
    EXPECT_EQ(ps.particleCount(), 5);
    // Nothing called Play; emitting by hand is enough to make a stopped system count as playing,
    // until its last particle dies.
    EXPECT_TRUE(ps.isPlaying());
    // 32 frames are about 0.53 s, just past the 0.5 s lifetime.
    for (int i = 0; i < 32; ++i) Step();
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleTest, BurstsRateAndLoopingEmitOnTheSystemsClock) {
    auto& ps = MakeSystem();
    ps.main.duration = 1;
    ps.main.loop = true;
    ps.emission.rateOverTime = 10;
    // A burst is its time within the loop and its count: 7 particles at 0.5 s.
    ps.emission.bursts = {{0.5f, 7}};
    ps.Play();
    for (int i = 0; i < 60; ++i) Step();  // one loop: 10 from the rate, 7 from the burst
    // The tolerance of one allows for a rate particle due right at the loop's end. With a 10 s
    // lifetime nothing has died, so the second loop doubles the sum to 34.
    EXPECT_NEAR(ps.particleCount(), 17, 1);
    for (int i = 0; i < 60; ++i) Step();  // the burst again in the second loop
    EXPECT_NEAR(ps.particleCount(), 34, 1);
    ps.Stop(true, true);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleTest, PlayStopAndClearReachChildrenOnlyWhenAsked) {
    auto& parent = MakeSystem();
    auto& child = MakeSystem(&parent.gameObject());
    parent.Play(false);
    EXPECT_TRUE(parent.isPlaying());
    EXPECT_FALSE(child.isPlaying());
    // The parent is already playing, yet the call must still reach the child.
    parent.Play(true);
    EXPECT_TRUE(child.isPlaying());
    child.Emit(3);
    parent.Clear(false);
    EXPECT_EQ(child.particleCount(), 3);
    parent.Clear(true);
    EXPECT_EQ(child.particleCount(), 0);
    // Without the clearing argument; the check is on emission, not on particles left alive.
    parent.Stop(true);
    EXPECT_FALSE(child.isEmitting());
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    auto& a = MakeSystem();
    auto& b = MakeSystem();
    a.randomSeed = b.randomSeed = 42;
    // Awake already ran when the component was added, before the seed was set, so it is called
    // again to start from the new one.
    a.Awake();
    b.Awake();
    // All five of `a` come before any of `b`. Drawn from one shared random sequence, the two sets
    // would differ, so equality shows that each system has its own.
    a.Emit(5);
    b.Emit(5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(a.GetParticle(i).velocity, b.GetParticle(i).velocity);
        EXPECT_EQ(a.GetParticle(i).position, b.GetParticle(i).position);
    }
}

}  // namespace
