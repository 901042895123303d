// Note flashes: booked by a piece's scheduled notes, shown in the first frame whose drawn clock
// is at or after the note, fading out, and following the visual clock's offset.

#include <limits>

#include <gtest/gtest.h>

#include "Game/Audio/ClipPlayer.h"
#include "Game/Audio/SoundManager.h"
#include "Game/Effects/NoteFlash.h"
#include "Game/Timing/DspClockSource.h"
#include "engine/core/VisualClock.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SoundTestSupport.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

class NoteFlashTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        engine::VisualClock::SetPlayerOffset(0);
        engine::VisualClock::SetDeviceLatency(0);
        EngineTest::TearDown();
    }
    NoteFlash& MakePiece() {
        auto& go = GameObject::Create("Piece");
        go.SetActive(false);
        auto& glowGo = GameObject::Create("Flash");
        glowGo.transform().SetParent(&go.transform());
        glow = &glowGo.AddComponent<engine::SpriteRenderer>();
        auto& f = go.AddComponent<NoteFlash>();
        f.flash = glow;
        go.SetActive(true);
        return f;
    }
    // One frame with the DSP clock at `now`.
    void FrameAt(double now) {
        clock.now = now;
        Step();
    }
    soundtest::ManualDspClock clock;
    engine::SpriteRenderer* glow = nullptr;
};

TEST_F(NoteFlashTest, ShowsInTheFirstFrameAtOrAfterTheNoteAndFadesOut) {
    NoteFlash& f = MakePiece();
    FrameAt(0.9);
    EXPECT_FALSE(glow->enabled());
    f.Schedule(1.0);
    FrameAt(0.99);
    EXPECT_EQ(f.Alpha(), 0);
    EXPECT_FALSE(glow->enabled());
    FrameAt(1.0);  // exactly on the note
    EXPECT_FLOAT_EQ(f.Alpha(), f.peakAlpha);
    EXPECT_TRUE(glow->enabled());
    EXPECT_FLOAT_EQ(glow->color.a, f.peakAlpha);
    FrameAt(1.0 + f.duration / 2);
    EXPECT_GT(f.Alpha(), 0);
    EXPECT_LT(f.Alpha(), f.peakAlpha);
    FrameAt(1.0 + f.duration);
    EXPECT_EQ(f.Alpha(), 0);
    EXPECT_FALSE(glow->enabled());
    EXPECT_EQ(f.Pending(), 0);
}

TEST_F(NoteFlashTest, BookingsKeepTheirOrderOnceEachAndTheEarliestWhenFull) {
    NoteFlash& f = MakePiece();
    f.Schedule(2.0);
    f.Schedule(1.0);
    f.Schedule(2.0);  // a chord: one flash
    EXPECT_EQ(f.Pending(), 2);
    FrameAt(1.5);
    EXPECT_EQ(f.LastFlashClock(), 1.0);
    EXPECT_EQ(f.Pending(), 1);
    // A frame that comes late shows the latest due note, and none is left behind.
    f.Schedule(2.25);
    FrameAt(2.3);
    EXPECT_EQ(f.LastFlashClock(), 2.25);
    EXPECT_EQ(f.Pending(), 0);

    for (size_t i = 0; i < NoteFlash::MAX_PENDING; ++i) f.Schedule(10.0 + static_cast<double>(i));
    f.Schedule(100);  // later than all: gives way
    EXPECT_EQ(f.Pending(), static_cast<int>(NoteFlash::MAX_PENDING));
    f.Schedule(5);  // earlier: the latest booking gives way
    FrameAt(5);
    EXPECT_EQ(f.LastFlashClock(), 5);
    FrameAt(10.0 + static_cast<double>(NoteFlash::MAX_PENDING) - 2);
    EXPECT_EQ(f.Pending(), 0);  // 10 + MAX_PENDING - 1 was dropped for 5
    f.Schedule(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(f.Pending(), 0);
}

TEST_F(NoteFlashTest, TheDrawnClockRunsBehindByTheDeviceLatencyAndThePlayersOffset) {
    NoteFlash& f = MakePiece();
    engine::VisualClock::SetDeviceLatency(0.02);
    engine::VisualClock::SetPlayerOffset(0.04);
    EXPECT_DOUBLE_EQ(engine::VisualClock::offset(), 0.06);
    f.Schedule(1.0);
    FrameAt(1.05);
    EXPECT_EQ(f.Alpha(), 0);  // drawn clock 0.99
    FrameAt(1.06);
    EXPECT_DOUBLE_EQ(DspClockSource::VisualNow(), 1.0);
    EXPECT_FLOAT_EQ(f.Alpha(), f.peakAlpha);
    // Out of range and not-a-number offsets are kept within bounds.
    engine::VisualClock::SetPlayerOffset(9);
    EXPECT_EQ(engine::VisualClock::playerOffset(), engine::VisualClock::MAX_OFFSET);
    engine::VisualClock::SetPlayerOffset(std::numeric_limits<double>::infinity());
    EXPECT_EQ(engine::VisualClock::playerOffset(), 0);
    engine::VisualClock::SetDeviceLatency(-1);
    EXPECT_EQ(engine::VisualClock::deviceLatency(), 0);
}

TEST_F(NoteFlashTest, AScheduledPlayOfThePiecesSoundBooksItsFlashAnImmediateOneDoesNot) {
    Start(testsupport::TestOptions(true, RONDO_CONTENT_DIR));
    auto& sounds = GameObject::Create("Sounds");
    sounds.SetActive(false);
    sounds.AddComponent<SoundManager>().templatePrefab =
        eng().assets().Load<engine::Prefab>("prefabs/Voice.prefab.json");
    sounds.SetActive(true);
    NoteFlash& f = MakePiece();
    auto& player = f.gameObject().AddComponent<ClipPlayer>();
    player.sound = soundtest::MakeSound(soundtest::Clip(480), 1);
    FrameAt(0.5);
    player.Play(1.0);
    EXPECT_EQ(f.Pending(), 1);
    player.Play();
    EXPECT_EQ(f.Pending(), 1);
}

}  // namespace
