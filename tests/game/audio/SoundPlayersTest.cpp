// Sound players: what makes one playable, the particle effect that goes with its sound, the
// sharing of a chord's notes by sortId, and the click and video triggers.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "Game/Audio/ChordPlayer.h"
#include "Game/Audio/ClipPlayer.h"
#include "Game/Audio/SoundManager.h"
#include "Game/Audio/SoundOnClick.h"
#include "Game/Audio/SoundPool.h"
#include "Game/Audio/VideoSound.h"
#include "Game/Effects/PositionedParticles.h"
#include "SoundTestSupport.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/DspClock.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

using namespace soundtest;
using engine::GameObject;

namespace {

// Follows a play from the component that asks for it to the voice that sounds and the particles
// that flash. SetUp builds the sound manager, the particle manager, an effect template and one
// chord of three notes shared by the tests. Players do part of their setup in Start, which runs in
// the first Step after they are made, so tests step once before they look at an effect or a chosen
// note. Results are read from the manager's counts and from voices found by name. Chord players
// also share a static layout, which has to be empty again once the last of them is gone.
class SoundPlayersTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        Start(testsupport::TestOptions());
        eng().AddSystem<engine::AudioSystem>(eng());
        voiceTemplate = std::make_unique<GameObject>("Voice");
        voiceTemplate->AddComponent<engine::AudioSource>();
        voiceTemplate->AddComponent<PooledSound>();
        manager = &GameObject::Create("Sounds").AddComponent<SoundManager>();
        manager->templateObject = voiceTemplate->GetComponent<PooledSound>();
        particles = &GameObject::Create("Particles").AddComponent<PositionedParticles>();
        effect = std::make_unique<GameObject>("Flash");
        // Off, so that a playing effect proves that a player fired it.
        effect->AddComponent<engine::ParticleSystem>().main.playOnAwake = false;
        chord = std::make_shared<Chord>();
        for (int i = 0; i < 3; ++i) chord->notes.push_back(MakeSound(Clip(100)));
    }

    // The effect is assigned after the component is added, which is early enough because it is
    // registered in Start, at the next Step.
    template <class P>
    P& MakePlayer(const char* name, bool withEffect = false) {
        auto& p = GameObject::Create(name).AddComponent<P>();
        if (withEffect) p.visualEffect = effect->GetComponent<engine::ParticleSystem>();
        return p;
    }
    ChordPlayer& MakeChordPlayer(int sortId, std::shared_ptr<Chord> c = nullptr) {
        // Fields are set before creation, as content does.
        GameObject& go = GameObject::Create("Chord " + std::to_string(sortId));
        go.SetActive(false);
        auto& p = go.AddComponent<ChordPlayer>();
        // Without a chord of its own the player joins the fixture's, so players made this way
        // compete for the same three notes.
        p.chord = c ? c : chord;
        p.sortId = sortId;
        go.SetActive(true);
        return p;
    }
    // Compares pointers, not contents. The result is -1 for a player without a note or with a note
    // from another chord.
    int NoteIndex(const ChordPlayer& p) const {
        for (size_t i = 0; i < chord->notes.size(); ++i)
            if (p.note == chord->notes[i]) return static_cast<int>(i);
        return -1;
    }
    // A player's effect becomes its first child once Start has run. Null before that, or for a
    // player without an effect.
    static engine::ParticleSystem* EffectOf(const SoundPlayer& p) {
        return p.gameObject().transform().childCount() == 0
                   ? nullptr
                   : p.gameObject()
                         .transform()
                         .GetChild(0)
                         .gameObject()
                         .GetComponent<engine::ParticleSystem>();
    }

    std::unique_ptr<GameObject> voiceTemplate, effect;
    SoundManager* manager = nullptr;
    PositionedParticles* particles = nullptr;
    std::shared_ptr<Chord> chord;
};

TEST_F(SoundPlayersTest, OnlyAPlayableSoundPlaysAndFiresItsEffect) {
    auto s = MakeSound(Clip(100));
    auto silent = MakeSound(nullptr);
    const struct {
        const char* name;
        std::shared_ptr<Sound> sound;
        bool disable, deactivate, plays;
    } cases[] = {
        {"Playable", s, false, false, true},     {"NoSound", nullptr, false, false, false},
        {"NoClip", silent, false, false, false}, {"Disabled", s, true, false, false},
        {"Inactive", s, false, true, false},
    };
    for (auto& c : cases) {
        auto& p = MakePlayer<ClipPlayer>(c.name, true);
        p.sound = c.sound;
        Step();  // Start registers the effect
        engine::ParticleSystem* fx = EffectOf(p);
        ASSERT_TRUE(fx) << c.name;
        // Switched off after the Step, not before, so that Start has already registered the effect
        // and its silence is due to the player's state.
        if (c.disable) p.SetEnabled(false);
        if (c.deactivate) p.gameObject().SetActive(false);
        // Taken just before the play, since voices from earlier cases may have been released
        // during the Step.
        const size_t before = manager->PlayingCount();
        p.Play();
        EXPECT_EQ(manager->PlayingCount() - before, c.plays ? 1u : 0u) << c.name;
        EXPECT_EQ(fx->isPlaying(), c.plays) << c.name;
    }
}

// A piece is heard where it is seen: its x on the main camera's view sets the stereo position,
// within a gentle range, clamped off screen, and in the middle without a camera.
TEST_F(SoundPlayersTest, APieceIsPannedByItsPositionOnTheView) {
    auto& cam = GameObject::Create("Main Camera").AddComponent<engine::Camera>();
    // Away from the origin, so a pan worked out from the world x instead of the position on the
    // view would fail.
    cam.transform().SetPosition({3, 2, -10});
    // The pan is linear across the view, (x - 0.5) * 2 * MAX_PAN: at 0.25 that is -0.5 * MAX_PAN.
    // Beyond the edges, as at -40 and 40, it stays at the limit.
    const struct {
        float viewportX;
        float pan;
    } cases[] = {{-40, -SoundPlayer::MAX_PAN},       {0, -SoundPlayer::MAX_PAN},
                 {0.25f, -SoundPlayer::MAX_PAN / 2}, {0.5f, 0},
                 {0.75f, SoundPlayer::MAX_PAN / 2},  {1, SoundPlayer::MAX_PAN},
                 {40, SoundPlayer::MAX_PAN}};
    std::vector<std::pair<std::shared_ptr<engine::AudioClip>, float>> expected;
    for (auto& c : cases) {
        auto& p = MakePlayer<ClipPlayer>("Piece");
        // A sound and clip of its own for each piece: the seven plays at the same time then get
        // separate voices, and the clip tells later which piece a voice belongs to.
        auto sound = MakeSound(Clip(100));
        p.sound = sound;
        p.transform().SetPosition(cam.ViewportToWorldPoint({c.viewportX, 0.3f}));
        EXPECT_NEAR(p.StereoPan(), c.pan, 1e-5f) << c.viewportX;
        p.Play(1.0);
        expected.emplace_back(sound->clip, c.pan);
    }
    int found = 0;
    // The names are searched without assuming which voice took which piece; 32 is ample for seven
    // plays.
    for (int i = 0; i < 32; ++i) {
        GameObject* go = GameObject::Find("Voice " + std::to_string(i));
        if (!go) continue;
        const engine::AudioSource& source = *go->GetComponent<PooledSound>()->Source();
        for (auto& [clip, pan] : expected)
            if (source.clip() == clip) {
                EXPECT_NEAR(source.panStereo(), pan, 1e-5f);
                ++found;
            }
    }
    EXPECT_EQ(found, 7) << "every play reached a voice with its position";

    cam.SetEnabled(false);
    auto& alone = MakePlayer<ClipPlayer>("Alone");
    // Far to the left, where a camera would give the full left pan, so the 0 below can come only
    // from having no camera.
    alone.transform().SetPosition({-50, 0, 0});
    EXPECT_EQ(alone.StereoPan(), 0.0f);
}

TEST_F(SoundPlayersTest, AScheduledPlayFiresItsEffectOnTheSameInstant) {
    auto& p = MakePlayer<ClipPlayer>("Block", true);
    p.sound = MakeSound(Clip(100));
    Step();
    // Six frames ahead, which leaves several frames in which the effect must still be waiting.
    const double at = engine::DspClock::time() + 0.1;
    p.Play(at);
    // The voice is booked at once, although the effect waits for the clock.
    EXPECT_TRUE(manager->IsPlaying(TimedObject(at, *p.sound)));
    engine::ParticleSystem* fx = EffectOf(p);
    // The check stands before Step, so it covers each frame whose clock is still short of the
    // instant.
    while (engine::DspClock::time() < at) {
        EXPECT_FALSE(fx->isPlaying()) << engine::DspClock::time();
        Step();
    }
    Step();  // the first frame that reads the instant plays it
    EXPECT_TRUE(fx->isPlaying());
}

TEST_F(SoundPlayersTest, APoolPlayerDrawsOnlyToPlaySoItNeverRepeatsItself) {
    auto pool = std::make_shared<SoundPool>();
    pool->pool = {Clip(100), Clip(100), Clip(100)};
    auto& p = MakePlayer<ClipPlayer>("Pool");
    p.sound = pool;
    p.Play();
    // Playing has drawn from the pool, so the index has left its initial value.
    EXPECT_NE(pool->lastIndex, SoundPool::NO_INDEX);
    GameObject* voice = GameObject::Find("Voice 0");
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->GetComponent<PooledSound>()->Source()->clip(),
              pool->pool[static_cast<size_t>(pool->lastIndex)])
        << "the voice plays the latest draw";

    // Two clips that must not repeat: the plays alternate, whichever comes first.
    auto pair = std::make_shared<SoundPool>();
    pair->pool = {Clip(100), Clip(100)};
    auto& q = MakePlayer<ClipPlayer>("Pair");
    q.sound = pair;
    std::vector<std::shared_ptr<engine::AudioClip>> heard;
    for (int i = 0; i < 6; ++i) {
        // A different time for each play gives each its own key, so none is dropped as a
        // duplicate. No frame passes in between, so no voice is freed and play i lands on voice i
        // + 1, after the voice 0 used above.
        q.Play(2.0 + i);
        heard.push_back(GameObject::Find("Voice " + std::to_string(i + 1))
                            ->GetComponent<PooledSound>()
                            ->Source()
                            ->clip());
    }
    // With two clips the draws run A, B, A, B. A hidden second draw for each play would let only
    // every other one be heard, A, A, A, and this would catch it.
    for (size_t i = 1; i < heard.size(); ++i)
        EXPECT_NE(heard[i], heard[i - 1]) << "play " << i << " repeats the one before";
}

TEST_F(SoundPlayersTest, ChordNotesFollowSortIdOrderAndWrap) {
    // Expected notes are ranks among the sorted ids, modulo three. For 7, 2, 5 the order is 2, 5,
    // 7, so id 7 takes note 2, id 2 note 0 and id 5 note 1. In the second case id 9 has rank 3,
    // which wraps to 0.
    const struct {
        std::vector<int> sortIds;
        std::vector<int> notes;
    } cases[] = {
        {{7, 2, 5}, {2, 0, 1}},
        {{4, 9, 1, 3}, {2, 0, 0, 1}},  // four players of three notes: the largest wraps to 0
    };
    for (auto& c : cases) {
        std::vector<ChordPlayer*> players;
        for (int id : c.sortIds) players.push_back(&MakeChordPlayer(id));
        // The whole group exists before this frame, so the notes are chosen from the complete list
        // and not in the order of creation.
        Step();
        for (size_t i = 0; i < players.size(); ++i)
            EXPECT_EQ(NoteIndex(*players[i]), c.notes[i]) << "sortId " << c.sortIds[i];
        // The layout is static and outlives a case. Players left in it would shift the ranks of
        // the next one.
        for (ChordPlayer* p : players) engine::Destroy(&p->gameObject());
        Step();
        EXPECT_FALSE(ChordPlayer::chordLayout.contains(chord.get()));
    }
}

TEST_F(SoundPlayersTest, TheLastPlayerTakesItsChordOutAndALaterOneStartsANewList) {
    ChordPlayer& a = MakeChordPlayer(5);
    ChordPlayer& b = MakeChordPlayer(8);
    Step();
    EXPECT_EQ(NoteIndex(b), 1);
    engine::Destroy(&a.gameObject());
    Step();
    EXPECT_EQ(ChordPlayer::chordLayout.at(chord.get()).size(), 1u);
    // With player 5 gone, player 8 is now first in the list and would get note 0 if the choice
    // were made again.
    EXPECT_EQ(NoteIndex(b), 1) << "a note once chosen stays";
    engine::Destroy(&b.gameObject());
    Step();
    EXPECT_FALSE(ChordPlayer::chordLayout.contains(chord.get()));
    ChordPlayer& c = MakeChordPlayer(9);
    Step();
    // The id 9 is above both earlier ones, so any entry left behind would have pushed this player
    // past note 0.
    EXPECT_EQ(NoteIndex(c), 0);
}

TEST_F(SoundPlayersTest, ADuplicateSortIdIsLoggedAndThatPlayerPlaysNothing) {
    LogRecorder log;
    ChordPlayer& first = MakeChordPlayer(3);
    ChordPlayer& second = MakeChordPlayer(3);
    Step();
    auto errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u);
    // Both objects are named "Chord 3", so the context pointer is what shows that the later player
    // is the one refused.
    EXPECT_EQ(errors[0].context, &second);
    EXPECT_NE(errors[0].text.find("'Chord 3'"), std::string::npos) << errors[0].text;
    EXPECT_NE(errors[0].text.find("sortId 3"), std::string::npos) << errors[0].text;
    EXPECT_EQ(NoteIndex(first), 0);
    EXPECT_EQ(second.note, nullptr);
    // The refused player is asked first, while nothing is playing, so the count of 0 belongs to it
    // alone.
    second.Play();
    EXPECT_EQ(manager->PlayingCount(), 0u);
    first.Play();
    EXPECT_EQ(manager->PlayingCount(), 1u);
    // Leaving does not disturb the player that holds the id.
    engine::Destroy(&second.gameObject());
    Step();
    // The remaining entry is the first player's: a refused player must not remove an id it does
    // not hold.
    EXPECT_EQ(ChordPlayer::chordLayout.at(chord.get()).size(), 1u);
}

TEST_F(SoundPlayersTest, SoundOnClickPlaysOnPressOrOnReleaseOnly) {
    for (bool onDown : {true, false}) {
        auto& p = MakePlayer<ClipPlayer>("Button");
        p.sound = MakeSound(Clip(100));
        auto& click = p.gameObject().AddComponent<SoundOnClick>();
        click.onDown = onDown;
        click.player = &p;
        engine::PointerEventData e;
        const size_t before = manager->PlayingCount();
        click.OnPointerDown(e);
        EXPECT_EQ(manager->PlayingCount() - before, onDown ? 1u : 0u) << onDown;
        // Within the same DSP time the manager would merge both plays into one voice and hide a
        // wrong second play.
        Step();  // a new DSP time, so a second play would count
        click.OnPointerUp(e);
        EXPECT_EQ(manager->PlayingCount() - before, 1u) << onDown;
    }
}

TEST_F(SoundPlayersTest, VideoSoundPlaysOncePerPassOverItsTime) {
    // 2 s falls exactly on a frame boundary; 0 plays in the first frame of every loop.
    for (float playTime : {2.0f, 0.0f, 1.25f}) {
        GameObject& go = GameObject::Create("Intermission");
        auto& video = go.AddComponent<engine::VideoPlayer>();
        video.length = 3;
        video.isLooping = true;
        auto& source = go.AddComponent<engine::AudioSource>();
        // Otherwise the source could start by itself, apart from VideoSound.
        source.SetPlayOnAwake(false);
        auto& vs = go.AddComponent<VideoSound>();
        vs.video = &video;
        vs.audioSource = &source;
        vs.sound = MakeSound(Clip(RATE / 10));
        vs.playTime = playTime;
        const std::string trace = ::testing::TempDir() + "rondo-video-sound.jsonl";
        ASSERT_TRUE(engine::Trace::Open(trace));
        // Read before the first Step, as the video's passes are counted from here.
        const double loopStart = engine::DspClock::time();
        // 540 frames are 9 s, three passes of the 3 s video.
        for (int frame = 0; frame < 60 * 9; ++frame) Step();
        // Closed before it is read, so that all its lines are in the file.
        engine::Trace::Close();
        // Destroyed before the next play time is tried, or this looping video would add its plays
        // to the next trace.
        engine::Destroy(&go);
        Step();
        std::ifstream in(trace);
        int plays = 0;
        for (std::string line; std::getline(in, line);) {
            auto j = engine::Json::parse(line);
            if (j["kind"] != "voice") continue;
            ++plays;
            // The remainder folds the three passes onto one: a play 5 s after the start is 2 s
            // into the second pass.
            const double intoLoop = std::fmod(j["dsp"].get<double>() - loopStart, 3.0);
            // Two and a half frames, about 42 ms, of leeway for the frame in which the video's
            // time is noticed.
            EXPECT_NEAR(intoLoop, playTime, 2.5 / 60) << playTime << ": " << line;
        }
        // The count catches what the times alone cannot: a pass without a play, or a play repeated
        // in the next frame within the leeway.
        EXPECT_EQ(plays, 3) << playTime << ": one play in each of three loops";
    }
}

}  // namespace
