// The sound asset kinds: how each chooses its clip, group and volume, and the shared indices
// of sets, pools and chords.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Game/Audio/Chord.h"
#include "Game/Audio/SoundPool.h"
#include "Game/Audio/SoundSet.h"
#include "SoundTestSupport.h"
#include "engine/core/Application.h"
#include "engine/core/Content.h"

using namespace soundtest;
namespace fs = std::filesystem;

namespace {

// Builds pools, sets and chords in memory, then asks them repeatedly for clips or notes and checks
// which index each answer came from. Answers are compared by pointer, so equal samples don't blur
// which member was picked. A pool and a chord remember earlier answers, which makes the number and
// order of calls part of each test. Tests that draw at random seed the engine's shared generator
// first, so a run can be repeated. The last fixture writes JSON files to a temporary folder and
// loads them through the asset database.
std::shared_ptr<SoundPool> Pool(int clips, bool preventRepeat, bool randomizeOnce) {
    auto p = std::make_shared<SoundPool>();
    for (int i = 0; i < clips; ++i) p->pool.push_back(Clip(1, 0.5f, "c" + std::to_string(i)));
    p->preventRepeat = preventRepeat;
    p->randomizeOnce = randomizeOnce;
    return p;
}

int IndexOf(const SoundPool& p, const std::shared_ptr<engine::AudioClip>& c) {
    for (size_t i = 0; i < p.pool.size(); ++i)
        if (p.pool[i] == c) return static_cast<int>(i);
    return -1;
}

TEST(SoundPoolTest, TwoClipsWithoutRepeatStartWithTheFirstAndAlternate) {
    for (uint32_t seed : {1u, 2u, 3u, 99u}) {
        engine::Random::InitState(seed);
        auto p = Pool(2, true, false);
        // The first draw of a no-repeat pool ranges over one index fewer than there are clips, so
        // with two clips only index 0 is left, whatever the seed.
        EXPECT_EQ(IndexOf(*p, p->Clip()), 0) << "seed " << seed;
        for (int i = 1; i < 10; ++i) EXPECT_EQ(IndexOf(*p, p->Clip()), i % 2) << "seed " << seed;
    }
}

TEST(SoundPoolTest, NoRepeatDrawsAreUniformOverTheOtherClipsAndNeverTheLastAtFirst) {
    engine::Random::InitState(5);
    std::vector<int> firsts(4, 0);
    // Each run needs a fresh pool, because only a pool that has handed out nothing shows the
    // first-draw rule. The generator carries on between runs, so the results still vary.
    for (int run = 0; run < 400; ++run) {
        auto p = Pool(4, true, false);
        ++firsts[static_cast<size_t>(IndexOf(*p, p->Clip()))];
    }
    EXPECT_EQ(firsts[3], 0) << "nothing handed out yet compares above every index";
    // 400 first draws over three possible clips give about 133 each, so 80 leaves room for chance.
    for (int i = 0; i < 3; ++i) EXPECT_GT(firsts[static_cast<size_t>(i)], 80) << i;

    auto p = Pool(4, true, false);
    std::vector<int> seen(4, 0);
    int last = IndexOf(*p, p->Clip());
    for (int i = 0; i < 2000; ++i) {
        int now = IndexOf(*p, p->Clip());
        ASSERT_NE(now, last);
        ++seen[static_cast<size_t>(now)];
        last = now;
    }
    // The draw before the loop isn't counted, so 2000 draws over four clips average 500 each.
    for (int n : seen) EXPECT_GT(n, 350);
}

TEST(SoundPoolTest, RandomizeOnceKeepsTheFirstDrawAndEmptyOrSinglePoolsAnswerPlainly) {
    engine::Random::InitState(11);
    auto once = Pool(5, false, true);
    auto first = once->Clip();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(once->Clip(), first);

    // With one clip there is no other to move to, so the no-repeat rule has to give way and the
    // same clip comes back.
    auto single = Pool(1, true, false);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(single->Clip(), single->pool[0]);
    EXPECT_EQ(Pool(0, true, false)->Clip(), nullptr);
}

TEST(SoundSetTest, SetIndexClampsToTheMembers) {
    SoundSet set;
    for (int i = 0; i < 3; ++i) set.sounds.push_back(MakeSound(Clip(1)));
    const struct { int requested, selected; } cases[] = {{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {99, 2}};
    for (auto c : cases) {
        set.SetIndex(c.requested);
        EXPECT_EQ(set.currentIndex, c.selected) << c.requested;
        EXPECT_EQ(set.Clip(), set.sounds[static_cast<size_t>(c.selected)]->Clip());
    }
}

TEST(SoundSetTest, GroupFallsBackToTheMemberButVolumeIsAlwaysTheSets) {
    auto mixer = std::make_shared<engine::AudioMixer>();
    mixer->groups = {{"Master", "", 0}, {"Effects", "Master", 0}, {"Music", "Master", 0}};
    mixer->OnAfterLoad();
    auto member = MakeSound(Clip(1), 0.3f);
    member->mixerGroup = mixer->FindGroup("Effects");
    SoundSet set;
    set.sounds = {member};
    set.volume = 0.8f;
    EXPECT_EQ(set.MixerGroup(), mixer->FindGroup("Effects"));
    // The member's 0.3 plays no part: the result is 0.8, neither 0.3 nor the product 0.24.
    EXPECT_FLOAT_EQ(set.Volume(), 0.8f);
    set.mixerGroup = mixer->FindGroup("Music");
    EXPECT_EQ(set.MixerGroup(), mixer->FindGroup("Music"));

    SoundSet empty;
    EXPECT_EQ(empty.Current(), nullptr);
    EXPECT_EQ(empty.Clip(), nullptr);
    EXPECT_EQ(empty.MixerGroup(), nullptr);
    // With no members there is no valid index to clamp to, so both calls must leave the set
    // answering null.
    empty.Randomize();
    empty.SetIndex(4);
    EXPECT_EQ(empty.Clip(), nullptr);
}

TEST(ChordTest, NotesWrapAndTheRunningIndexIsShared) {
    Chord chord;
    for (int i = 0; i < 3; ++i) chord.notes.push_back(MakeSound(Clip(1)));
    // The index wraps in both directions: 5 gives 5 mod 3 = 2, and -1 gives 2, where the plain C++
    // remainder would give -1.
    const struct { int index, note; } cases[] = {{0, 0}, {2, 2}, {3, 0}, {5, 2}, {-1, 2}};
    for (auto c : cases)
        EXPECT_EQ(chord.GetNote(c.index), chord.notes[static_cast<size_t>(c.note)]) << c.index;

    // Two users of the same asset continue each other's sequence.
    Chord& userA = chord;
    Chord& userB = chord;
    EXPECT_EQ(userA.GetNextNote(), chord.notes[0]);
    EXPECT_EQ(userB.GetNextNote(), chord.notes[1]);
    EXPECT_EQ(userA.GetNextNote(), chord.notes[2]);
    EXPECT_EQ(userB.GetNextNote(), chord.notes[0]);
    // Four notes have been taken, so without the reset the next would be note 1. The earlier
    // GetNote calls did not move this running index.
    chord.ResetIndex();
    EXPECT_EQ(chord.GetNextNote(), chord.notes[0]);

    Chord none;
    // A chord without notes has no length to wrap by, so it must answer null before any modulo.
    EXPECT_EQ(none.GetNote(4), nullptr);
    EXPECT_EQ(none.GetNextNote(), nullptr);
}

class SoundContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / "rondo-sound-assets";
        // Clears what an earlier run left behind, so that only the files written below can be
        // loaded.
        fs::remove_all(dir);
        fs::create_directories(dir / "sounds");
        Write("sounds/A.sound.json", R"({"type": "SoundClip", "volume": 0.5})");
        Write("sounds/B.sound.json", R"({"type": "SoundClip", "volume": 1.5})");
        Write("sounds/Set.sound.json",
              R"({"type": "SoundSet", "sounds": ["sounds/A.sound.json", "sounds/B.sound.json"]})");
        Write("sounds/Triad.chord.json",
              R"({"type": "Chord", "notes": ["sounds/A.sound.json", "sounds/Set.sound.json"]})");
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anything loads it.
    void Write(const char* path, const char* text) { std::ofstream(dir / path) << text; }
    fs::path dir;
};

TEST_F(SoundContentTest, AssetsShareMembersByPathAndNameTheFieldOfABadVolume) {
    engine::AssetDatabase db(dir.string());
    std::vector<std::string> errors;
    auto chord = db.Load<Chord>("sounds/Triad.chord.json", &errors);
    ASSERT_TRUE(chord);
    ASSERT_EQ(chord->notes.size(), 2u);
    auto set = std::dynamic_pointer_cast<SoundSet>(chord->notes[1]);
    ASSERT_TRUE(set);
    // The chord reaches A directly and again through the set; pointer equality shows that both
    // paths end at one object.
    EXPECT_EQ(set->sounds[0], chord->notes[0]) << "one asset, shared by reference";
    EXPECT_FLOAT_EQ(set->sounds[0]->volume, 0.5f);
    EXPECT_FLOAT_EQ(set->sounds[1]->volume, 1.0f) << "an out-of-range volume keeps the default";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("B.sound.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("volume"), std::string::npos) << errors[0];
}

}  // namespace
