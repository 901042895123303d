#pragma once
// A small running level for ball and block tests: the project's layers, a ball pool with a
// real ball template, a trail pool, and a DSP clock that runs in step with the fixed-step
// clock plus an offset the test chooses (so collision instants land exactly where a test
// wants them).

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Audio/SoundManager.h"
#include "Game/Balls/BallManager.h"
#include "Game/Balls/Block.h"
#include "Game/Effects/AssetSwap.h"
#include "Game/Effects/TrailManager.h"
#include "Game/Timing/DspClockSource.h"
#include "Util/Layers.h"
#include "engine/anim/Animator.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/TrailRenderer.h"
#include "support/EngineFixture.h"

// White-box access to a ball's run-time state, for the tests of the contact ring and the
// pieces; the game itself goes through Ball's public operations.
struct BallProbe {
    static double DeathClock(const Ball& b) { return b.deathClock; }
    static void SetDeathClock(Ball& b, double clock) { b.deathClock = clock; }
    static double Speed(const Ball& b) { return b.speed; }
    static bool HasConfig(const Ball& b) { return b.config != nullptr; }
    static Trail* TrailEffect(const Ball& b) { return b.trailEffect.get(); }
    static Block* CurrentBlock(const Ball& b) { return b.currentCollisionBlock.get(); }
    static engine::Vector2 MoveOrigin(const Ball& b) { return b.moveOrigin; }
    static engine::Vector2 BodyPosition(const Ball& b) { return b.BodyPosition(); }
    static engine::Vector2 BodyVelocity(const Ball& b) { return b.body->velocity(); }
    // The oldest pending contact (cHead), which a test may re-aim.
    static Ball::Collision& Pending(Ball& b) {
        return b.collisionBuffer[static_cast<size_t>(b.cHead)];
    }
    static bool RingEmpty(const Ball& b) { return b.cHead == b.cTail; }
    // Moves the ring's reader, as a fault in the ring's bookkeeping would.
    static void SetRingHead(Ball& b, int head) { b.cHead = head; }
    static void SetAnimator(Ball& b, engine::Animator& animator) { b.animator = &animator; }
};

namespace balltest {

// The DSP clock as the fixed-step clock moved by `offset`: no drift between the two.
class LockedClock final : public IClock<double> {
public:
    LockedClock() { DspClockSource::Override(this); }
    ~LockedClock() override { DspClockSource::Override(nullptr); }
    LockedClock(const LockedClock&) = delete;
    LockedClock& operator=(const LockedClock&) = delete;
    double Clock() const override { return engine::Time::fixedTime() + offset; }
    double offset = 10;
};

// A block that records what the ball asks of it. `hold` keeps the ball (ResolveCollision
// answers false) for that many calls.
class SpyBlock : public Block {
    RONDO_OBJECT(SpyBlock, Block)
public:
    int willCollideCalls = 0;
    int prepareCalls = 0;
    int resolveCalls = 0;
    int hold = 0;
    double prepareFixedTime = -1;
    double resolveFixedTime = -1;
    Ball::Collision lastResolved;

    bool WillCollideInternal(const Ball::Collision& c) const override {
        ++const_cast<SpyBlock*>(this)->willCollideCalls;
        return Block::WillCollideInternal(c);
    }
    void PrepareCollision(Ball::Collision c) override {
        ++prepareCalls;
        prepareFixedTime = engine::Time::fixedTime();
        Block::PrepareCollision(c);
    }
    bool ResolveCollision(Ball::Collision c) override {
        ++resolveCalls;
        if (resolveFixedTime < 0) resolveFixedTime = engine::Time::fixedTime();
        lastResolved = c;
        if (hold > 0) {
            --hold;
            return false;
        }
        return Block::ResolveCollision(c);
    }
};

class BallWorld : public testsupport::EngineTest {
protected:
    void SetUp() override {
        Start(testsupport::TestOptions(true, RONDO_CONTENT_DIR));
        engine::Time::SetFixedDeltaTime(0.02);
        config = std::make_shared<RhythmConfig>();

        auto trailGo = std::make_unique<engine::GameObject>("Trail");
        auto& r = trailGo->AddComponent<engine::TrailRenderer>();
        r.time = 0.5f;
        trailGo->AddComponent<AssetSwap>();
        trailGo->AddComponent<Trail>();
        trailPrefab = std::make_shared<engine::Prefab>();
        trailPrefab->SetRoot(std::move(trailGo));
        trails = &engine::GameObject::Create("Trails").AddComponent<TrailManager>();
        trails->templatePrefab = trailPrefab;

        auto ballGo = std::make_unique<engine::GameObject>("Ball");
        ballGo->SetLayer(Layers::Ball());
        ballGo->AddComponent<engine::Rigidbody2D>().SetBodyType(engine::RigidbodyType2D::Kinematic);
        auto& circle = ballGo->AddComponent<engine::CircleCollider2D>();
        circle.SetRadius(0.2f);
        circle.SetIsTrigger(true);
        ballGo->AddComponent<AssetSwap>();
        ballGo->AddComponent<Ball>();
        ballPrefab = std::make_shared<engine::Prefab>();
        ballPrefab->SetRoot(std::move(ballGo));
        balls = &engine::GameObject::Create("Balls").AddComponent<BallManager>();
        balls->templatePrefab = ballPrefab;
        balls->config = config;
    }

    // A solid block (1 x 1 trigger box on the block layer) of type T centred on `center`.
    // A block that is not `physical` has its box switched off: the test hands its contacts
    // to the ball itself.
    template <class T = SpyBlock>
    T& MakeBlock(engine::Vector2 center, bool physical = true) {
        auto& go = engine::GameObject::Create("Block");
        go.SetLayer(Layers::Block());
        go.transform().SetPosition({center.x, center.y, 0});
        auto& box = go.AddComponent<engine::BoxCollider2D>();
        box.SetIsTrigger(true);
        box.SetEnabled(physical);
        return go.AddComponent<T>();
    }

    // A live ball at `position` whose segment passes there at DSP instant `clock`.
    Ball& Launch(engine::Vector2 position, engine::Vector2 direction, double clock) {
        Ball* ball = balls->Get(position, ColorType::Red);
        EXPECT_NE(ball, nullptr);
        ball->ChangeDirection(position, clock, direction);
        return *ball;
    }

    // The level's sound manager on the shipped voice template, for tests that hear notes.
    SoundManager& AddSoundManager() {
        auto& go = engine::GameObject::Create("Sounds");
        go.SetActive(false);
        auto& sounds = go.AddComponent<SoundManager>();
        sounds.templatePrefab = eng().assets().Load<engine::Prefab>("prefabs/Voice.prefab.json");
        sounds.config = config;
        go.SetActive(true);
        return sounds;
    }

    double Now() const { return clock.Clock(); }
    // Fixed steps of 0.02 s (one per frame).
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step(0.02);
    }
    // Steps until the DSP clock reaches `t` (the step that gets there included).
    void StepUntil(double t) {
        while (Now() < t - 1e-9) Step(0.02);
    }

    LockedClock clock;
    std::shared_ptr<RhythmConfig> config;
    std::shared_ptr<engine::Prefab> trailPrefab, ballPrefab;
    TrailManager* trails = nullptr;
    BallManager* balls = nullptr;
};

}  // namespace balltest
