// The audio timing page: taps give an offset that is tried at once, kept into the settings file
// or cancelled back to what was there; uneven taps are refused and listened to again.

#include "Persistence/Settings.h"
#include "Platform/Native/FileManagerNativeText.h"
#include "UI/LatencyCalibration.h"
#include "UI/PlayerOptions.h"
#include "engine/core/VisualClock.h"
#include "game/audio/SoundTestSupport.h"
#include "game/platform/ServiceFixture.h"

namespace {

// Drives the calibration page with computed tap times on a hand-set clock and follows the offset
// through the page, the VisualClock and Settings.dat. TapAlong feeds a round of taps, after which
// a test keeps, cancels or leaves the result. A result is applied to the VisualClock before it is
// stored, so the tests check the two separately.
class LatencyCalibrationTest : public platformtest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        MakeLocator(std::make_shared<Platform::Native::FileManagerNativeText>());
        options = &engine::GameObject::Create("Options").AddComponent<PlayerOptions>();
        // Set before the page exists, because the first beat is worked out from this time: 0.3 s
        // leads to a first beat at 1.2 s.
        clock.now = 0.3;
        page = &engine::GameObject::Create("Page").AddComponent<LatencyCalibration>();
        Step();
    }
    void TearDown() override {
        // The offset is shared by the whole process and would carry over into the next test.
        engine::VisualClock::SetPlayerOffset(0);
        ServiceTest::TearDown();
    }
    // Taps `offset` seconds after each of the next `count` beats.
    void TapAlong(int count, double offset, double stumble = 0) {
        const double beat = page->estimate().beatDuration();
        for (int i = 0; i < count; ++i) {
            // _beats runs on between calls, so a second round taps later beats and does not repeat
            // the first ones.
            const double at = page->estimate().firstBeat() + beat * (_beats++) + offset;
            // Only the fourth tap stumbles.
            page->Tap(i == 3 ? at + stumble : at);
        }
    }
    std::string File() { return ReadBytes(InData("Settings.dat")); }

    soundtest::ManualDspClock clock;
    PlayerOptions* options = nullptr;
    LatencyCalibration* page = nullptr;
    int _beats = 0;
};

TEST_F(LatencyCalibrationTest, AResultIsTriedAtOnceAndCancelGoesBackLeavingTheFileAlone) {
    EXPECT_DOUBLE_EQ(page->estimate().firstBeat(), 1.2) << "the first whole beat a beat ahead";
    const std::string before = File();
    // The fourth tap comes at 290 ms and the others at 40 ms. It is rejected, so the result stays
    // exactly 40.
    TapAlong(page->tapsNeeded, 0.040, 0.25);
    ASSERT_EQ(page->state(), LatencyCalibration::State::Result);
    EXPECT_EQ(page->result().rejected, 1);
    EXPECT_EQ(page->MeasuredOffsetMs(), 40);
    EXPECT_DOUBLE_EQ(engine::VisualClock::playerOffset(), 0.040) << "tried before it is kept";
    page->Cancel();
    EXPECT_EQ(engine::VisualClock::playerOffset(), 0);
    EXPECT_EQ(File(), before);
    EXPECT_EQ(Settings().AudioOffsetMs(), 0);
}

TEST_F(LatencyCalibrationTest, KeepStoresTheOffsetLessWhatTheDeviceReports) {
    engine::VisualClock::SetDeviceLatency(0.025);
    // Taps at 65 ms less the 25 ms reported by the device leave 40 ms to store.
    TapAlong(page->tapsNeeded, 0.065);
    ASSERT_EQ(page->state(), LatencyCalibration::State::Result);
    page->Keep();
    engine::VisualClock::SetDeviceLatency(0);
    EXPECT_EQ(page->state(), LatencyCalibration::State::Done);
    EXPECT_EQ(options->AudioOffsetMs(), 40);
    EXPECT_EQ(Settings().AudioOffsetMs(), 40);
    EXPECT_DOUBLE_EQ(engine::VisualClock::playerOffset(), 0.040);
    // Measured again and cancelled: the kept value stays.
    page->Again();
    TapAlong(page->tapsNeeded, 0.1);
    EXPECT_DOUBLE_EQ(engine::VisualClock::playerOffset(), 0.1);
    // Goes back to the kept 40 ms, not to 0.
    page->Cancel();
    EXPECT_DOUBLE_EQ(engine::VisualClock::playerOffset(), 0.040);
    EXPECT_EQ(Settings().AudioOffsetMs(), 40);
}

TEST_F(LatencyCalibrationTest, UnevenTapsAreRefusedAndTheNextTapsCountAfresh) {
    const double beat = page->estimate().beatDuration();
    // The errors run 0, 0.2, -0.4, 0, -0.2, 0.4 s and then repeat, too scattered for a result.
    for (int i = 0; i < page->tapsNeeded; ++i)
        page->Tap(page->estimate().firstBeat() + beat * i + (i % 2 ? 0.2 : -0.2) * (i % 3));
    EXPECT_EQ(page->state(), LatencyCalibration::State::Listening);
    EXPECT_FALSE(page->result().ok());
    EXPECT_EQ(page->estimate().Taps(), 0);
    EXPECT_EQ(engine::VisualClock::playerOffset(), 0);
    // The loop above did not move the counter, so the next round is set to begin at beat 20.
    _beats = 20;
    TapAlong(page->tapsNeeded, 0.03);
    EXPECT_EQ(page->state(), LatencyCalibration::State::Result);
    // Leaving with a result open keeps what was stored.
    page->gameObject().SetActive(false);
    EXPECT_EQ(engine::VisualClock::playerOffset(), 0);
    EXPECT_EQ(Settings().AudioOffsetMs(), 0);
}

}  // namespace

namespace {

TEST_F(LatencyCalibrationTest, TheLightCanBeLinedUpByEyeFromTheStoredOffset) {
    options->SetAudioOffsetMs(30);
    // Nudging needs no taps: it starts from the stored 30 ms and opens a result by itself. The two
    // nudges add 10 ms.
    page->Nudge(LatencyCalibration::NUDGE_MS);
    page->NudgeLater();
    ASSERT_EQ(page->state(), LatencyCalibration::State::Result);
    EXPECT_EQ(page->MeasuredOffsetMs(), 40);
    EXPECT_DOUBLE_EQ(engine::VisualClock::playerOffset(), 0.040) << "tried at once";
    page->Cancel();
    EXPECT_DOUBLE_EQ(engine::VisualClock::playerOffset(), 0.030);
    page->NudgeEarlier();
    page->Keep();
    EXPECT_EQ(Settings().AudioOffsetMs(), 25);
    // At 5 ms each, 200 nudges would go 1000 ms down, so the value stops at the negative limit.
    for (int i = 0; i < 200; ++i) page->NudgeEarlier();
    EXPECT_EQ(page->MeasuredOffsetMs(), -Settings::MAX_AUDIO_OFFSET_MS);
}

}  // namespace
