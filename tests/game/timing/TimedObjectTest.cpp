/*
 * Checks TimedObject as a sort key made of a time and a signed hash. The time decides first and
 * the hash breaks ties, so several entries at one instant stay distinct and sort the same way each
 * time; the text form and the hash taken from an engine object are checked as well.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Timing/TimedObject.h"

namespace {

TEST(TimedObject, OrdersByTimeThenHash) {
    struct Case {
        TimedObject a, b;
        int sign;
    };
    const Case cases[] = {
        {{1.0, 9}, {2.0, 1}, -1},                             // time decides before hash
        {{2.0, 1}, {1.0, 9}, 1},  {{1.0, 3}, {1.0, 7}, -1},   // equal times: smaller hash first
        {{1.0, 7}, {1.0, 3}, 1},  {{1.0, -5}, {1.0, 3}, -1},  // hashes are signed
        {{1.0, 3}, {1.0, 3}, 0},
    };
    for (const Case& c : cases) {
        int got = c.a.CompareTo(c.b);
        // Only the sign of CompareTo counts, so its result is reduced to -1, 0 or 1.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a.ToString() << " vs " << c.b.ToString();
        EXPECT_EQ(c.a == c.b, c.sign == 0);
        EXPECT_EQ(c.a < c.b, c.sign < 0);
    }
}

TEST(TimedObject, SortedKeysStayDistinctAtOneInstant) {
    std::vector<TimedObject> keys{{0.5, 4}, {0.25, 9}, {0.5, 2}, {0.25, 1}};
    std::sort(keys.begin(), keys.end());
    const TimedObject expected[] = {{0.25, 1}, {0.25, 9}, {0.5, 2}, {0.5, 4}};
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], expected[i]) << i;
}

TEST(TimedObject, TextFormShowsTenDecimalsAndTheHash) {
    EXPECT_EQ(TimedObject(10.25, 42).ToString(), "TimedObject: t=10.2500000000 #42");
    EXPECT_EQ(TimedObject(0.1, -7).ToString(), "TimedObject: t=0.1000000000 #-7");
}

TEST(TimedObject, TakesTheHashOfAnObject) {
    engine::Object a("a"), b("b");
    EXPECT_EQ(TimedObject(1.0, a).hash(), a.GetHashCode());
    // Same time, different objects: the hash alone keeps the keys apart.
    EXPECT_NE(TimedObject(1.0, a), TimedObject(1.0, b));
}

}  // namespace
