// Every struck clip the game schedules on the beat (content/audio/notes and content/audio/effects)
// starts on its hit: its first strong transient lies within 1 ms of sample 0, so a note asked
// for time t is heard at t. A clip that starts on silence, on a slow swell or after a pre-roll
// fails here; the loops and music, which are whole bars, are not hits and are not checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/AudioClip.h"

namespace fs = std::filesystem;

namespace {

constexpr int RATE = 48000;

// The first frame whose level reaches a quarter (-12 dB) of the first hit's own peak; the hit
// is the first 50 ms after the clip becomes audible (-40 dB of its peak). -1 for a silent clip.
int FirstStrongTransient(const engine::AudioClip& clip) {
    const int frames = clip.samples(), channels = clip.channels();
    auto level = [&](int frame) {
        float v = 0;
        for (int c = 0; c < channels; ++c)
            v = std::max(v, std::fabs(clip.data()[frame * channels + c]));
        return v;
    };
    float peak = 0;
    for (int i = 0; i < frames; ++i) peak = std::max(peak, level(i));
    if (peak <= 0) return -1;
    int audible = 0;
    while (audible < frames && level(audible) < peak * 0.01f) ++audible;
    float hitPeak = 0;
    for (int i = audible; i < std::min(frames, audible + RATE / 20); ++i)
        hitPeak = std::max(hitPeak, level(i));
    int first = audible;
    while (first < frames && level(first) < hitPeak * 0.25f) ++first;
    return first;
}

std::shared_ptr<engine::AudioClip> Load(const fs::path& file) {
    std::string error;
    auto clip = engine::AudioClip::LoadFile(file.string(), RATE, error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

TEST(ClipStartsTest, EveryShippedHitStartsWithinAMillisecondOfItsFirstSample) {
    int checked = 0;
    for (const char* folder : {"audio/notes", "audio/effects"}) {
        for (const auto& entry : fs::directory_iterator(fs::path(RONDO_CONTENT_DIR) / folder)) {
            if (entry.path().extension() != ".ogg") continue;
            auto clip = Load(entry.path());
            if (!clip) continue;
            const int first = FirstStrongTransient(*clip);
            EXPECT_GE(first, 0) << entry.path() << " is silent";
            EXPECT_LE(first, RATE / 1000)
                << entry.path() << ": first strong transient at " << first * 1000.0 / RATE << " ms";
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << "no clips found under " << RONDO_CONTENT_DIR;
}

// The measure itself: a hit after 5 ms of silence, a hit whose 3 ms swell leaves its -12 dB
// point past the millisecond, and a phrase whose later, louder note must not hide the first.
TEST(ClipStartsTest, TheMeasureFindsTheFirstHitOfAClip) {
    struct Case {
        const char* what;
        int silence;   // frames of silence first
        int swell;     // frames the first hit takes to reach its peak
        float second;  // level of a later note 100 ms on (0: none)
        int lowest, highest;
    };
    const Case cases[] = {
        {"a hit on sample 0", 0, 1, 0, 0, 0},
        {"after 5 ms of silence", 240, 1, 0, 240, 240},
        {"a 3 ms swell", 0, 144, 0, 35, 37},
        {"a quiet first note before a loud one", 0, 1, 4.0f, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<float> samples(RATE / 2, 0.0f);
        for (size_t i = 0; i < RATE / 10; ++i) {
            const float rise =
                std::min(1.0f, static_cast<float>(i + 1) / static_cast<float>(c.swell));
            samples[static_cast<size_t>(c.silence) + i] = 0.2f * rise * (i % 2 ? -1.0f : 1.0f);
        }
        if (c.second > 0)
            for (size_t i = 0; i < RATE / 10; ++i)
                samples[RATE / 10 + static_cast<size_t>(c.silence) + i] =
                    0.2f * c.second * (i % 2 ? -1.0f : 1.0f);
        auto clip = engine::AudioClip::Create("case", samples, 1, RATE);
        const int first = FirstStrongTransient(*clip);
        EXPECT_GE(first, c.lowest) << c.what;
        EXPECT_LE(first, c.highest) << c.what;
    }
}

}  // namespace
