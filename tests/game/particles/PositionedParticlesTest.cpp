// Beat-scheduled particles on a hand-set DSP clock: requests play in the first frame at or
// after their instant, by anchor hash on a tie, once per anchor and instant, and never after
// their anchor was unregistered.

#include <gtest/gtest.h>

#include "Game/Effects/PositionedParticles.h"
#include "Game/Timing/DspClockSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using engine::GameObject;
using engine::ParticleSystem;
using engine::Transform;

namespace {

// Drives the particle service with a clock that stands still until a test moves it. SetUp installs
// that clock, the service and one template system. Anchor makes an object and normally registers
// it, and FrameAt sets an instant and runs one frame there. Results are read from the anchor's
// copied child system, from the queue count, or from logged errors, whose context tells which
// anchor was meant.
class HandClock : public IClock<double> {
public:
    double Clock() const override { return now; }
    double now = 0;
};

class PositionedParticlesTest : public testsupport::EngineTest {
protected:
    // The engine comes up first, and the clock is replaced before the service component exists, so
    // the service never meets another clock.
    void SetUp() override {
        EngineTest::SetUp();
        DspClockSource::Override(&clock);
        service = &GameObject::Create("Particles").AddComponent<PositionedParticles>();
        templ = std::make_unique<GameObject>("Burst");
        templ->transform().SetLocalPosition({0, 0.5f, 0});
        // With play-on-awake off, a copy that plays does so because of a request and not because
        // it was created.
        templ->AddComponent<ParticleSystem>().main.playOnAwake = false;
    }
    // The override points at a member of this object, so it is taken back before anything else is
    // torn down.
    void TearDown() override {
        DspClockSource::Override(nullptr);
        EngineTest::TearDown();
    }
    // With registered = false the service does not know the anchor, which makes a due request log
    // an error instead of playing.
    Transform& Anchor(const char* name, bool registered = true) {
        Transform& t = GameObject::Create(name).transform();
        t.SetPosition({3, 4, 0});
        if (registered) service->Register(t, *templ->GetComponent<ParticleSystem>());
        return t;
    }
    // Valid while the anchor has its copy: the copy is taken to be child 0.
    static ParticleSystem& SystemOf(Transform& anchor) {
        return *anchor.GetChild(0).gameObject().GetComponent<ParticleSystem>();
    }
    void FrameAt(double now) {
        clock.now = now;
        Step();
    }

    HandClock clock;
    PositionedParticles* service = nullptr;
    std::unique_ptr<GameObject> templ;
};

TEST_F(PositionedParticlesTest, RegisteringGivesTheAnchorOneCopyAtTheTemplatesLocalPlacement) {
    Transform& a = Anchor("Block");
    // Anchor has already registered it, so this is the second call for the same anchor.
    service->Register(a, *templ->GetComponent<ParticleSystem>());
    ASSERT_EQ(a.childCount(), 1) << "a second registration does nothing";
    EXPECT_EQ(PositionedParticles::Instance(), service);
    Transform& copy = a.GetChild(0);
    EXPECT_FLOAT_EQ(copy.localPosition().y, 0.5f);
    EXPECT_FLOAT_EQ(copy.position().x, 3.0f);
    EXPECT_FALSE(SystemOf(a).isPlaying());
}

TEST_F(PositionedParticlesTest, RequestsPlayAtOnceWhenDueAndInTheFirstFrameAtTheirInstant) {
    clock.now = 2.0;
    Transform& past = Anchor("Past");
    Transform& present = Anchor("Present");
    Transform& later = Anchor("Later");
    // 1.5 is past and 2.0 is exactly now. Both must play inside Play itself, as no frame runs
    // before the checks.
    service->Play(past, 1.5);
    service->Play(present, 2.0);
    EXPECT_TRUE(SystemOf(past).isPlaying());
    EXPECT_TRUE(SystemOf(present).isPlaying());
    service->Play(later, 2.5);
    EXPECT_EQ(service->QueuedCount(), 1u);
    FrameAt(2.49);
    EXPECT_FALSE(SystemOf(later).isPlaying());
    FrameAt(2.5);
    EXPECT_TRUE(SystemOf(later).isPlaying());
    EXPECT_EQ(service->QueuedCount(), 0u);
}

TEST_F(PositionedParticlesTest, ADuplicateRequestIsDroppedAndTiesPlayInHashOrder) {
    testsupport::LogRecorder log;
    // Unregistered anchors report themselves as they come due, which shows the order.
    Transform& first = Anchor("First", false);
    Transform& second = Anchor("Second", false);
    // The tie below is settled by hash, so the expected order means something only if this holds.
    ASSERT_LT(first.GetHashCode(), second.GetHashCode());
    // Second is asked for before first at 1.0, so request order cannot explain the result. One
    // repeat is dropped, leaving first at 0.75, first at 1.0 and second at 1.0.
    service->Play(second, 1.0);
    service->Play(first, 1.0);
    service->Play(second, 1.0);
    service->Play(first, 0.75);
    EXPECT_EQ(service->QueuedCount(), 3u);
    FrameAt(1.0);
    ASSERT_EQ(log.Errors().size(), 3u);
    EXPECT_EQ(log.Errors()[0].context, &first) << "the earlier instant first";
    EXPECT_EQ(log.Errors()[1].context, &first);
    EXPECT_EQ(log.Errors()[2].context, &second);
    EXPECT_EQ(log.Errors()[0].text, "Trying to play particles for unregistered object ''");
    EXPECT_EQ(service->QueuedCount(), 0u) << "an unregistered request is not kept";
}

TEST_F(PositionedParticlesTest, UnregisteringWithdrawsTheAnchorsQueuedRequestsOnly) {
    testsupport::LogRecorder log;
    Transform& gone = Anchor("Gone");
    Transform& kept = Anchor("Kept");
    // A Ref reads as null once its object is destroyed, where a plain pointer would dangle in the
    // check after the frame.
    engine::Ref<ParticleSystem> goneSystem(&SystemOf(gone));
    service->Play(gone, 1.0);
    service->Play(gone, 1.25);
    service->Play(kept, 1.0);
    service->Unregister(gone);
    service->Unregister(gone);  // ignored
    EXPECT_EQ(service->QueuedCount(), 1u);
    EXPECT_FALSE(service->IsRegistered(gone));
    // 2.0 lies beyond both withdrawn instants, 1.0 and 1.25, so a request left in the queue would
    // show up here.
    FrameAt(2.0);
    EXPECT_FALSE(goneSystem.get()) << "its idle copy is destroyed, not left behind";
    EXPECT_TRUE(SystemOf(kept).isPlaying());
    EXPECT_TRUE(log.Errors().empty()) << "a withdrawn request never comes due";
    service->Play(gone);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0].context, &gone);
}

TEST_F(PositionedParticlesTest, SwitchingOnAndOffLeavesOneCopyAndABurstShownFadesOutFirst) {
    templ->GetComponent<ParticleSystem>()->main.startLifetime = 0.5f;
    Transform& emitter = Anchor("Emitter", false);
    // Five rounds, so a copy left behind by each switch-on would add up to five children.
    for (int i = 0; i < 5; ++i) {
        service->Register(emitter, *templ->GetComponent<ParticleSystem>());
        Step();
        service->Unregister(emitter);
        Step();
    }
    Step();
    EXPECT_EQ(emitter.childCount(), 0) << "no idle copy per switch-on";

    // A burst that is showing when the anchor goes keeps showing until its particles die.
    service->Register(emitter, *templ->GetComponent<ParticleSystem>());
    engine::Ref<ParticleSystem> copy(&SystemOf(emitter));
    // Emitting directly puts three particles on show without any request or clock instant.
    copy->Emit(3);
    service->Unregister(emitter);
    Step();
    ASSERT_TRUE(copy.get());
    EXPECT_EQ(copy->particleCount(), 3) << "the burst is not cut off";
    // No render system here: the particles' time is moved on by hand.
    for (int i = 0; i < 40 && copy.get(); ++i) {
        copy->Advance(1.0 / 60);
        Step();
    }
    EXPECT_FALSE(copy.get()) << "destroyed once its particles are gone";
    EXPECT_EQ(emitter.childCount(), 0);
}

}  // namespace
