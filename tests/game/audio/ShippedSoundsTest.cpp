// Every sound, set, pool and chord under content/sounds loads without a content error and
// yields a clip that plays at the mixer's rate: a renamed or missing baked clip fails here.

#include <gtest/gtest.h>

#include <filesystem>

#include "Game/Audio/Chord.h"
#include "Game/Audio/SoundSet.h"
#include "engine/core/Content.h"

namespace fs = std::filesystem;

namespace {

// A failed ASSERT leaves only this helper, so the caller goes on to the next note, set entry or
// file.
void ExpectPlayable(Sound& sound, const std::string& path) {
    std::shared_ptr<engine::AudioClip> clip = sound.Clip();
    ASSERT_TRUE(clip) << path;
    EXPECT_EQ(clip->frequency(), 48000) << path;
    EXPECT_GT(clip->samples(), 0) << path;
    EXPECT_TRUE(sound.MixerGroup()) << path << " routes to no mixer group";
}

TEST(ShippedSoundsTest, EverySoundAssetLoadsAndYieldsAClip) {
    engine::AssetDatabase db(RONDO_CONTENT_DIR);
    const fs::path root = fs::path(RONDO_CONTENT_DIR) / "sounds";
    int sounds = 0, chords = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // The database is opened on the content folder, so assets are loaded by their path
        // relative to it.
        const std::string path = fs::relative(entry.path(), RONDO_CONTENT_DIR).string();
        const bool isSound = path.ends_with(".sound.json"), isChord = path.ends_with(".chord.json");
        if (!isSound && !isChord) continue;
        // A fresh list for each file keeps one asset's errors from being blamed on the next.
        std::vector<std::string> errors;
        auto asset = db.Load(path, &errors);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
        ASSERT_TRUE(asset) << path;
        // Chords are sorted out first because they are checked note by note; whatever else was
        // loaded must be a Sound.
        if (auto* chord = dynamic_cast<Chord*>(asset.get())) {
            ++chords;
            ASSERT_FALSE(chord->notes.empty()) << path;
            for (auto& note : chord->notes) ExpectPlayable(*note, path);
            continue;
        }
        auto* sound = dynamic_cast<Sound*>(asset.get());
        ASSERT_TRUE(sound) << path << " is not a sound";
        ++sounds;
        if (auto* set = dynamic_cast<SoundSet*>(sound)) {
            for (int i = 0; i < static_cast<int>(set->sounds.size()); ++i) {
                // Selecting each index in turn makes Clip answer for every entry, so a broken one
                // cannot hide behind the entry that happens to be current.
                set->SetIndex(i);
                ExpectPlayable(*set, path);
            }
            continue;
        }
        ExpectPlayable(*sound, path);
    }
    // Without these counts a walk that matched no file, say after a change of file suffix, would
    // pass with nothing checked.
    EXPECT_GT(sounds, 0);
    EXPECT_GT(chords, 0);
}

}  // namespace
