// The audio timing page: taps give an offset that is tried at once, kept into the settings file
// or cancelled back to what was there; uneven taps are refused, saying truly why, and listened
// to again; while the sound is off the page says the click cannot be heard.

#include "Persistence/Settings.h"
#include "Platform/Native/FileManagerNativeText.h"
#include "UI/LatencyCalibration.h"
#include "UI/Menu.h"
#include "UI/PlayerOptions.h"
#include "engine/core/VisualClock.h"
#include "game/audio/SoundTestSupport.h"
#include "game/platform/ServiceFixture.h"

namespace {

// Feeds the page tap times worked out from its own beat grid, so no real sound or waiting is
// involved. A hand-set clock fixes where the grid starts, TapAlong produces a full set of taps
// with a known offset, and the outcome is read in three places: the page's state and result, the
// global VisualClock offset that is being tried, and the settings file. Taps take effect at once,
// while texts and notices follow in the next Step. The offset is global, so TearDown sets it back
// to zero.
class LatencyCalibrationTest : public platformtest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        MakeLocator(std::make_shared<Platform::Native::FileManagerNativeText>());
        options = &engine::GameObject::Create("Options").AddComponent<PlayerOptions>();
        // The clock must be set before the page exists, as the page lays its beats from the
        // current time. With 0.6 s beats, one beat ahead of 0.3 is 0.9, and the next whole beat is
        // 1.2.
        clock.now = 0.3;
        page = &engine::GameObject::Create("Page").AddComponent<LatencyCalibration>();
        Step();
    }
    void TearDown() override {
        engine::VisualClock::SetPlayerOffset(0);
        ServiceTest::TearDown();
    }
    // Taps `offset` seconds after each of the next `count` beats.
    void TapAlong(int count, double offset, double stumble = 0) {
        const double beat = page->estimate().beatDuration();
        for (int i = 0; i < count; ++i) {
            // _beats runs on across calls, so a second set of taps falls on later beats and does
            // not go back in time.
            const double at = page->estimate().firstBeat() + beat * (_beats++) + offset;
            // Only the fourth tap of a call stumbles, which gives one stray among otherwise equal
            // taps.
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
    // Fifteen taps are 40 ms late and one is 290 ms late. The stray is left out, so the result is
    // exactly 40 and not an average pulled up by it.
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
    // The taps show the whole delay of 65 ms. The device already accounts for 25 of it, so only 40
    // ms are stored as the player's part; storing 65 would count the device twice.
    TapAlong(page->tapsNeeded, 0.065);
    ASSERT_EQ(page->state(), LatencyCalibration::State::Result);
    page->Keep();
    // Back to zero before measuring again, so that the 0.1 s below is wholly the player's offset.
    engine::VisualClock::SetDeviceLatency(0);
    EXPECT_EQ(page->state(), LatencyCalibration::State::Done);
    EXPECT_EQ(options->AudioOffsetMs(), 40);
    EXPECT_EQ(Settings().AudioOffsetMs(), 40);
    EXPECT_DOUBLE_EQ(engine::VisualClock::playerOffset(), 0.040);
    // Measured again and cancelled: the kept value stays.
    page->Again();
    TapAlong(page->tapsNeeded, 0.1);
    EXPECT_DOUBLE_EQ(engine::VisualClock::playerOffset(), 0.1);
    page->Cancel();
    EXPECT_DOUBLE_EQ(engine::VisualClock::playerOffset(), 0.040);
    EXPECT_EQ(Settings().AudioOffsetMs(), 40);
}

TEST_F(LatencyCalibrationTest, UnevenTapsAreRefusedAndTheNextTapsCountAfresh) {
    const double beat = page->estimate().beatDuration();
    // The offsets jump about: tap 0 is on the beat, tap 1 is 0.2 s late, tap 2 is 0.4 s early, tap
    // 3 on the beat again and tap 4 is 0.2 s early. No common offset fits them.
    for (int i = 0; i < page->tapsNeeded; ++i)
        page->Tap(page->estimate().firstBeat() + beat * i + (i % 2 ? 0.2 : -0.2) * (i % 3));
    EXPECT_EQ(page->state(), LatencyCalibration::State::Listening);
    // The refused result stays readable although the page listens again and its taps are cleared;
    // the message to the player is made from it.
    EXPECT_FALSE(page->result().ok());
    EXPECT_EQ(page->estimate().Taps(), 0);
    EXPECT_EQ(engine::VisualClock::playerOffset(), 0);
    // The taps above used beats 0 to 15 without TapAlong's counter, so it is moved past them by
    // hand.
    _beats = 20;
    TapAlong(page->tapsNeeded, 0.03);
    EXPECT_EQ(page->state(), LatencyCalibration::State::Result);
    // Leaving with a result open keeps what was stored.
    page->gameObject().SetActive(false);
    EXPECT_EQ(engine::VisualClock::playerOffset(), 0);
    EXPECT_EQ(Settings().AudioOffsetMs(), 0);
}

TEST_F(LatencyCalibrationTest, ARefusalSaysTrulyWhyTheTapsWereNotTaken) {
    auto& status = engine::GameObject::Create("Status").AddComponent<engine::UIText>();
    page->status = &status;
    const double beat = page->estimate().beatDuration();
    // All sixteen taps close to one another, but wandering widely round the click.
    for (int i = 0; i < page->tapsNeeded; ++i)
        page->Tap(page->estimate().firstBeat() + beat * i + 0.1 * std::sin(i * 1.3));
    Step();
    ASSERT_EQ(page->result().verdict, LatencyEstimate::Verdict::TooSpread);
    EXPECT_EQ(page->result().rejected, 0);
    // Rounded to whole milliseconds in the same way as the page's text, as the two are compared
    // letter by letter.
    const int spread = static_cast<int>(std::lround(page->result().spread * 1000));
    EXPECT_EQ(status.text, "Your taps wandered by " + std::to_string(spread) +
                               " ms around the click (a steady beat stays within 60 ms): tap "
                               "along again");
    // Steady taps with a third astray: the count of the astray ones, out of all.
    _beats = 20;
    // Taps 2, 5, 8, 11 and 14 are the astray ones, five of sixteen, each 0.21 s later than the
    // rest.
    for (int i = 0; i < page->tapsNeeded; ++i) {
        const double at = page->estimate().firstBeat() + beat * (_beats++);
        page->Tap(at + (i % 3 == 2 ? 0.25 : 0.04));
    }
    Step();
    ASSERT_EQ(page->result().verdict, LatencyEstimate::Verdict::TooManyLeftOut);
    EXPECT_EQ(status.text, "5 of your 16 taps were far from the others: tap along again");
    // The next tap starts a new count.
    page->Tap(page->estimate().firstBeat() + beat * (_beats++));
    Step();
    EXPECT_EQ(status.text, "Tap anywhere along with the click: 1 of 16");
}

TEST_F(LatencyCalibrationTest, WhileTheSoundIsOffThePageSaysSoAndCanSwitchItOn) {
    auto& menu = engine::GameObject::Create("Menu").AddComponent<Menu>();
    auto& notice = engine::GameObject::Create("Muted");
    notice.SetActive(false);
    page->mutedNotice = &notice;
    Step();
    EXPECT_FALSE(notice.activeSelf()) << "the sound is on";
    menu.SetAudio(false);
    Step();
    EXPECT_TRUE(notice.activeSelf());
    page->SoundOn();
    EXPECT_TRUE(menu.Audio());
    // No Step comes before this check: SoundOn has to hide the notice itself and not leave it to
    // the next frame.
    EXPECT_FALSE(notice.activeSelf());
    EXPECT_FALSE(Settings().Muted());
}

}  // namespace

namespace {

TEST_F(LatencyCalibrationTest, TheLightCanBeLinedUpByEyeFromTheStoredOffset) {
    options->SetAudioOffsetMs(30);
    // A nudge needs no taps: it starts from the stored 30 and opens a result directly. Two steps
    // of 5 ms give 40.
    page->Nudge(LatencyCalibration::NUDGE_MS);
    page->NudgeLater();
    ASSERT_EQ(page->state(), LatencyCalibration::State::Result);
    EXPECT_EQ(page->MeasuredOffsetMs(), 40);
    EXPECT_DOUBLE_EQ(engine::VisualClock::playerOffset(), 0.040) << "tried at once";
    page->Cancel();
    EXPECT_DOUBLE_EQ(engine::VisualClock::playerOffset(), 0.030);
    // Cancel went back to 30, so one step down from there gives the 25 that is kept.
    page->NudgeEarlier();
    page->Keep();
    EXPECT_EQ(Settings().AudioOffsetMs(), 25);
    // From 25, two hundred steps of 5 ms would reach -975, well past the limit, so the value has
    // to stop at the lowest offset the settings allow.
    for (int i = 0; i < 200; ++i) page->NudgeEarlier();
    EXPECT_EQ(page->MeasuredOffsetMs(), -Settings::MAX_AUDIO_OFFSET_MS);
}

}  // namespace
