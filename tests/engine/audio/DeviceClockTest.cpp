// The device clock the game reads with a real-time output: smooth between blocks, never
// backwards, never behind what was mixed, and an underrun noted only when the device ran dry.

#include <gtest/gtest.h>

#include "engine/core/DspClock.h"

using engine::DspClock;

namespace {

constexpr int RATE = 48000;
constexpr int BLOCK = 1024;
constexpr double BLOCK_SECONDS = static_cast<double>(BLOCK) / RATE;

class DeviceClock : public ::testing::Test {
protected:
    void SetUp() override { DspClock::Reset(RATE); }
    void TearDown() override { DspClock::Reset(RATE); }
    // The device asks for one block at wall time `wall`.
    void Callback(double wall) {
        DspClock::Advance(BLOCK);
        DspClock::Anchor(BLOCK, wall);
    }
};

TEST_F(DeviceClock, MovesSmoothlyBetweenBlocksAndNeverBackwards) {
    // Callbacks every block, woken up to 4 ms late at random-looking moments.
    const double late[] = {0, 0.004, 0.001, 0, 0.003, 0.0005, 0, 0.002, 0, 0.004};
    double last = 0;
    const double start = 100;
    for (int k = 0; k < 200; ++k) {
        const double due = start + k * BLOCK_SECONDS;
        Callback(due + late[k % 10]);
        ASSERT_TRUE(DspClock::anchored());
        // Four reads between this callback and the next, as frames would.
        for (int j = 0; j < 4; ++j) {
            const double wall = due + late[k % 10] + j * BLOCK_SECONDS / 4;
            const double now = DspClock::Estimate(wall);
            EXPECT_GE(now, last) << "backwards at block " << k;
            EXPECT_GE(now, DspClock::time()) << "behind the mixed frames at block " << k;
            last = now;
        }
    }
    // The estimate keeps the device's own pace, the callbacks that came on time: when the next
    // block is due, it is one block on from what was mixed.
    const double wall = start + 200 * BLOCK_SECONDS;
    EXPECT_NEAR(DspClock::Estimate(wall), DspClock::time() + BLOCK_SECONDS, 0.0005);
    EXPECT_EQ(DspClock::underrunCount(), 0u) << "late wake-ups within a buffer are no dropout";
}

TEST_F(DeviceClock, AStallLongerThanTheBufferIsAnUnderrun) {
    const uint64_t before = DspClock::underrunCount();
    double wall = 50;
    for (int k = 0; k < 20; ++k) Callback(wall += BLOCK_SECONDS);
    const double held = DspClock::Estimate(wall + 0.001);
    // The audio thread is held for 60 ms; then it mixes the blocks it owes at once.
    wall += 0.060;
    for (int k = 0; k < 3; ++k) Callback(wall);
    ASSERT_EQ(DspClock::underrunCount(), before + 1);
    DspClock::Underrun u = DspClock::underrun(before);
    EXPECT_NEAR(u.gap, 0.060 - 2 * BLOCK_SECONDS, 0.002);
    EXPECT_NEAR(u.dsp, 20 * BLOCK_SECONDS, 1e-9);
    EXPECT_GE(DspClock::Estimate(wall), held) << "never backwards, even after a dropout";
    EXPECT_GE(DspClock::Estimate(wall), DspClock::time());
}

// A suspended device (a hidden browser page) plays nothing for a while: the estimate stands
// where it was meanwhile, and once blocks come again it follows them, not the wall clock that
// passed, so nothing is owed (no burst of notes scheduled for the time away).
TEST_F(DeviceClock, AHeldDeviceStandsStillAndResumesWhereItStopped) {
    double wall = 10;
    for (int k = 0; k < 30; ++k) Callback(wall += BLOCK_SECONDS);
    const double before = DspClock::Estimate(wall);
    DspClock::Hold();
    wall += 5;  // five seconds away
    EXPECT_DOUBLE_EQ(DspClock::Estimate(wall), before);
    EXPECT_TRUE(DspClock::anchored());
    Callback(wall += BLOCK_SECONDS);
    EXPECT_FALSE(DspClock::held());
    EXPECT_NEAR(DspClock::Estimate(wall), DspClock::time(), 1e-9) << "anchored afresh";
    for (int k = 0; k < 30; ++k) Callback(wall += BLOCK_SECONDS);
    EXPECT_NEAR(DspClock::Estimate(wall), DspClock::time(), 0.0005);
    EXPECT_EQ(DspClock::underrunCount(), 0u) << "a suspended device is no dropout";
}

// An output that counts its own dropouts: re-anchoring judges none, the ones it notes are kept.
TEST_F(DeviceClock, AnOutputsOwnUnderrunsAreTheOnesCounted) {
    double wall = 20;
    for (int k = 0; k < 30; ++k) {
        DspClock::Advance(BLOCK);
        DspClock::Reanchor(wall += BLOCK_SECONDS);
    }
    // Blocks a long stall apart, which the wall clock alone would call a dropout.
    wall += 0.2;
    DspClock::Advance(BLOCK);
    DspClock::Reanchor(wall);
    EXPECT_EQ(DspClock::underrunCount(), 0u);
    DspClock::NoteUnderrun(1.5, 0.012);
    ASSERT_EQ(DspClock::underrunCount(), 1u);
    EXPECT_DOUBLE_EQ(DspClock::underrun(0).dsp, 1.5);
    EXPECT_DOUBLE_EQ(DspClock::underrun(0).gap, 0.012);
}

}  // namespace
