/*
 * Drives a TrailPool frame by frame with a clock set by hand and checks when queued trails are
 * released, in what order and how often they are asked. Each test takes trails from the pool, puts
 * them back with a due time and moves the clock with StepAt. The due time is read when a trail is
 * put back, so releaseAt has to be set before Put.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/pools/PoolTypes.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

using engine::GameObject;
using engine::Ref;

class SceneObjectDelayedPoolTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject& t = GameObject::Create("Trail");
        templ = &t.AddComponent<Trail>();
        pool = &GameObject::Create("Trails").AddComponent<TrailPool>();
        pool->templateObject = templ;
    }
    Trail& Take(double releaseAt) {
        Trail* t = pool->Get(Request());
        t->releaseAt = releaseAt;
        return *t;
    }
    // One frame with the pool's clock at `now`.
    void StepAt(double now) {
        // Set before the step, because the pool asks for the time during the frame.
        pool->now = now;
        Step();
    }
    Trail* templ = nullptr;
    TrailPool* pool = nullptr;
};

// The due time is releaseAt plus the pool's buffer. A frame exactly at that time still releases
// nothing; nextafter gives the smallest double above it, and that is enough. Getting the same
// object back at the end shows that it was recycled.
TEST_F(SceneObjectDelayedPoolTest, ReleasedOnlyInAFrameStrictlyPastTheBufferedTime) {
    Trail& t = Take(1.0);
    pool->Put(t);
    double due = 1.0 + TrailPool::END_TIME_BUFFER;
    const double frames[] = {0.5, 1.0, 1.05, due};
    for (double now : frames) {
        StepAt(now);
        EXPECT_EQ(pool->QueuedCount(), 1u) << now;
        EXPECT_EQ(t.endedCalls, 0) << now;
    }
    StepAt(std::nextafter(due, 2.0));
    EXPECT_EQ(t.endedCalls, 1);
    EXPECT_EQ(pool->QueuedCount(), 0u);
    EXPECT_EQ(pool->FreeCount(), 1u);
    EXPECT_EQ(pool->Get(Request()), &t);
}

// An object that is past its time but not done stays queued and is asked once a frame: three
// refusals, then the fourth answer frees it.
TEST_F(SceneObjectDelayedPoolTest, AnUnfinishedObjectIsAskedEveryFrameUntilItEnds) {
    Trail& t = Take(0);
    t.done = false;
    pool->Put(t);
    for (double now : {1.0, 1.1, 1.2}) StepAt(now);
    EXPECT_EQ(t.endedCalls, 3);
    EXPECT_EQ(pool->QueuedCount(), 1u);
    EXPECT_EQ(pool->FreeCount(), 0u);
    t.done = true;
    StepAt(1.3);
    EXPECT_EQ(t.endedCalls, 4);
    EXPECT_EQ(pool->QueuedCount(), 0u);
    EXPECT_EQ(pool->FreeCount(), 1u);
}

TEST_F(SceneObjectDelayedPoolTest, EntriesDueTogetherAreReleasedByHashAfterEarlierTimes) {
    Trail& a = Take(2.0);
    Trail& b = Take(2.0);
    Trail& c = Take(2.0);
    Trail& early = Take(1.5);
    Trail& late = Take(9.0);
    // The order expected below rests on the hashes rising in order of creation, so that is checked
    // first. The trails are then put back out of order, so the result can't come from the order of
    // the Put calls.
    ASSERT_LT(a.GetHashCode(), b.GetHashCode());
    ASSERT_LT(b.GetHashCode(), c.GetHashCode());
    for (Trail* t : {&late, &c, &a, &b, &early}) pool->Put(*t);
    StepAt(3.0);
    const std::vector<Trail*> expected{&early, &a, &b, &c};
    EXPECT_EQ(pool->released, expected);
    EXPECT_EQ(pool->QueuedCount(), 1u);
    EXPECT_EQ(late.endedCalls, 0);
}

TEST_F(SceneObjectDelayedPoolTest, ADestroyedQueuedObjectLeavesTheQueueAndIsNeverAsked) {
    // A Ref turns false once its object is destroyed, which can be tested later; a plain reference
    // would dangle.
    Ref<Trail> gone = &Take(1.0);
    Trail& kept = Take(1.0);
    pool->Put(*gone);
    pool->Put(kept);
    gone->releaseAt = 1.5;  // a second entry under another time goes too
    pool->Put(*gone);
    ASSERT_EQ(pool->QueuedCount(), 3u);
    engine::Destroy(&gone->gameObject());
    // At 0.5 none of the entries is due, so the drop from three to one comes from the destruction
    // and not from a release.
    StepAt(0.5);
    EXPECT_FALSE(gone);
    EXPECT_EQ(pool->QueuedCount(), 1u);
    StepAt(5);
    EXPECT_EQ(pool->released, std::vector<Trail*>{&kept});
}

TEST_F(SceneObjectDelayedPoolTest, GivingBackTwiceForOneTimeLogsOnceAndKeepsOneEntry) {
    testsupport::LogCapture log({engine::LogType::Error});
    auto& errors = log.texts;
    Trail& t = Take(1.0);
    pool->Put(t);
    pool->Put(t);
    EXPECT_EQ(pool->QueuedCount(), 1u);
    // Built with the buffer added, as the pool does it, so that the text matches the entry named
    // in the error.
    TimedObject key(1.0 + TrailPool::END_TIME_BUFFER, t);
    std::string message =
        "Could not add trail '' to endingTrails list timedObject: '" + key.ToString() + "'";
    EXPECT_EQ(std::count(errors.begin(), errors.end(), message), 1)
        << ::testing::PrintToString(errors);
    StepAt(2);
    // The second Put is refused and leaves the first entry in place, so the trail is asked and
    // freed once.
    EXPECT_EQ(t.endedCalls, 1);
    EXPECT_EQ(pool->FreeCount(), 1u);
}

TEST_F(SceneObjectDelayedPoolTest, WithoutRecyclingAReleasedObjectIsDestroyed) {
    pool->recycle = false;
    Ref<Trail> t = &Take(0);
    pool->Put(*t);
    StepAt(1);
    EXPECT_FALSE(t);
    EXPECT_EQ(pool->FreeCount(), 0u);
    EXPECT_EQ(pool->QueuedCount(), 0u);
}

}  // namespace
