// The decoded clip cache: clips come back by the bytes of the file they were decoded from and the
// mixer's rate; a damaged cache file is refused whole, with a reason; a cached clip whose samples
// are not all numbers is decoded from its file instead; a clip the cache does not hold, or a
// cache that cannot be used, leaves every clip decoded as without one.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipCache.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Appends the low `bytes` bytes of v, least significant first whatever the host's byte order, as
// RIFF fields need. Higher bits are dropped: Put(s, 0x12345, 2) appends 45 23. `bytes` is at most
// 4, since a shift by 32 or more is undefined.
void Put(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A 16-bit mono PCM WAV at 48 kHz of `frames` frames, a rising ramp from `start`.
std::string Wav(uint32_t frames, uint32_t start = 0) {
    std::string s = "RIFF";
    // The RIFF size leaves out its own 8 bytes: the 44-byte header gives 36, plus two bytes a
    // frame. Wav(100) says 236 and is 244 bytes long.
    Put(s, 36 + 2 * frames, 4);
    s += "WAVEfmt ";
    Put(s, 16, 4);
    Put(s, 1, 2);
    Put(s, 1, 2);
    Put(s, 48000, 4);
    // Bytes per second: 48000 frames of one 2-byte sample. The next two fields, 2 bytes a frame
    // and 16 bits a sample, have to agree with it.
    Put(s, 96000, 4);
    Put(s, 2, 2);
    Put(s, 16, 2);
    s += "data";
    Put(s, 2 * frames, 4);
    // `start` shifts the ramp without changing the length: Wav(100) begins at 0, Wav(100, 7) at 7
    // * 64 = 448. From step 512 on, 512 * 64 = 32768 would wrap to a negative sample; the tests
    // here stay below that.
    for (uint32_t i = 0; i < frames; ++i) Put(s, (start + i) * 64, 2);
    return s;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// caller opens it.
void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// `samples` is interleaved, so its length should be a multiple of `channels`. Both rates are fixed
// at 48000, which makes a lookup at another rate a miss.
ClipCache::Clip Clip(std::string source, std::vector<float> samples, int channels = 1) {
    ClipCache::Clip c;
    c.source = std::move(source);
    c.channels = channels;
    c.fileRate = 48000;
    c.rate = 48000;
    c.samples = std::move(samples);
    return c;
}

std::string WriteCache(const std::vector<ClipCache::Clip>& clips) {
    const std::string path = testsupport::PerTestPath("clips", ".cache").string();
    std::string error;
    // EXPECT, not ASSERT: a function that returns a value cannot use gtest's fatal checks, so a
    // failed write shows up again when the caller opens the path.
    EXPECT_TRUE(ClipCache::Write(path, clips, error)) << error;
    return path;
}

}  // namespace

TEST(ClipCache, ClipsComeBackByTheBytesTheyWereDecodedFromAndTheRate) {
    // Same length, different samples: only the content can tell these two files apart.
    const std::string a = Wav(100), b = Wav(100, 7);
    const std::string path = WriteCache({Clip(a, {0.5f, -0.5f, 0.25f}), Clip(b, {1, 2, 3, 4}, 2)});
    std::string error;
    auto cache = ClipCache::Open(path, error);
    ASSERT_TRUE(cache) << error;
    EXPECT_EQ(cache->size(), 2u);
    const ClipCache::Entry* e = cache->Find(a, 48000);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->frames, 3);
    EXPECT_EQ(std::vector<float>(e->samples, e->samples + 3),
              (std::vector<float>{0.5f, -0.5f, 0.25f}));
    e = cache->Find(b, 48000);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->channels, 2);
    // Four interleaved samples over two channels are two frames, so samples[3] is the second
    // channel of the last frame.
    EXPECT_EQ(e->frames, 2);
    EXPECT_EQ(e->samples[3], 4.0f);
    EXPECT_EQ(cache->Find(a, 44100), nullptr) << "decoded for another rate";
    std::string edited = a;
    // Byte 60 lies past the 44-byte header, in the low byte of sample (60 - 44) / 2 = 8. The size
    // stays the same, so a lookup by size alone would wrongly hit.
    edited[60] ^= 1;
    EXPECT_EQ(cache->Find(edited, 48000), nullptr) << "one byte of the file changed";
    EXPECT_EQ(cache->Find(a + "x", 48000), nullptr) << "the file grown";
}

TEST(ClipCache, ADamagedOrForeignFileIsRefusedWithAReason) {
    const std::string good = Slurp(WriteCache({Clip(Wav(10), {0.5f, 0.25f}), Clip(Wav(9), {1})}));
    // The header is 24 bytes; each index record 48 (hash, source bytes, offset, frames, then
    // channels, file rate, rate as 32-bit numbers).
    auto patch = [&](size_t at, uint64_t value, int bytes) {
        // Each case starts from a fresh copy of the good file, so it carries one fault and no
        // other.
        std::string s = good;
        // Takes the first bytes of the 64-bit value as they lie in memory, which are the low ones
        // on a little-endian host.
        std::memcpy(s.data() + at, &value, static_cast<size_t>(bytes));
        return s;
    };
    // With two records the index ends at 24 + 2 * 48 = 120. Offset 0 therefore falls on the
    // header, while 68 + 64 = 132 is clear of the index and divisible by 4 but not by 8.
    const size_t record = 24, second = 24 + 48;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"only a header's worth", good.substr(0, 24)},
        {"cut short by a byte", good.substr(0, good.size() - 1)},
        {"a byte more", good + "x"},
        {"another magic", patch(0, 0x58585858, 4)},
        {"another version", patch(8, 2, 4)},
        {"an index larger than the file", patch(12, 1000000, 4)},
        {"a clip beyond the end", patch(record + 16, good.size(), 8)},
        {"a clip over the index", patch(record + 16, 0, 8)},
        {"a clip not aligned", patch(second + 16, 68 + 64, 8)},
        {"a clip of 2^60 frames", patch(record + 24, uint64_t{1} << 60, 8)},
        {"a clip of no frames", patch(record + 24, 0, 8)},
        {"three channels", patch(record + 32, 3, 4)},
        {"a rate of 1 Hz", patch(second + 40, 1, 4)},
    };
    const std::string path = testsupport::PerTestPath("damaged", ".cache").string();
    for (const Case& c : cases) {
        Spit(path, c.bytes);
        std::string error;
        EXPECT_EQ(ClipCache::Open(path, error), nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    EXPECT_EQ(ClipCache::Open(::testing::TempDir(), error), nullptr) << "a folder";
    EXPECT_EQ(ClipCache::Open(path + ".missing", error), nullptr);
    EXPECT_FALSE(error.empty());
    // The untouched bytes open from the same path, so the refusals above come from the damage and
    // not from the path or the copying.
    Spit(path, good);
    EXPECT_TRUE(ClipCache::Open(path, error)) << error;
}

TEST(AudioClipFromCache, TakesTheCachedFramesUnlessTheyAreNotNumbers) {
    const std::string wavPath = testsupport::PerTestPath("clip", ".wav").string();
    const std::string wav = Wav(200);
    Spit(wavPath, wav);
    std::string error;
    auto decoded = AudioClip::LoadFile(wavPath, 48000, error);
    ASSERT_TRUE(decoded) << error;
    const std::vector<float> fromFile(decoded->data(), decoded->data() + decoded->samples());

    // The cache's frames are what the clip plays (they differ from the file's here on purpose).
    auto cache = ClipCache::Open(WriteCache({Clip(wav, {0.125f, 0.25f, 0.5f})}), error);
    ASSERT_TRUE(cache) << error;
    auto cached = AudioClip::LoadFile(wavPath, 48000, error, cache);
    ASSERT_TRUE(cached) << error;
    EXPECT_EQ(cached->channels(), 1);
    EXPECT_EQ(cached->frequency(), 48000);
    // Fatal, because the next line reads the third sample.
    ASSERT_EQ(cached->samples(), 3);
    EXPECT_EQ(cached->data()[2], 0.5f);

    // At another rate, or with a cache of other files, the file is decoded.
    auto other = AudioClip::LoadFile(wavPath, 44100, error, cache);
    ASSERT_TRUE(other);
    // 200 frames at 48 kHz are about 184 at 44.1 kHz, far from the three the cache holds.
    EXPECT_NE(other->samples(), 3);
    auto unrelated = ClipCache::Open(WriteCache({Clip(Wav(5), {1})}), error);
    auto missed = AudioClip::LoadFile(wavPath, 48000, error, unrelated);
    ASSERT_TRUE(missed);
    EXPECT_EQ(std::vector<float>(missed->data(), missed->data() + missed->samples()), fromFile);

    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        // The bad value sits between two good ones, so checking only the first or last sample
        // would miss it.
        auto poisoned = ClipCache::Open(WriteCache({Clip(wav, {0.125f, bad, 0.5f})}), error);
        ASSERT_TRUE(poisoned) << error;
        // Made anew for each bad value and before the load, so the count of 1 below is for this
        // load alone.
        testsupport::LogCapture warnings({LogType::Warning});
        auto clip = AudioClip::LoadFile(wavPath, 48000, error, poisoned);
        ASSERT_TRUE(clip);
        EXPECT_EQ(std::vector<float>(clip->data(), clip->data() + clip->samples()), fromFile);
        EXPECT_EQ(warnings.CountContaining(wavPath + ": its decoded copy in the clip cache"), 1);
    }
}

TEST(AudioClipFromCache, AnEngineWhoseCacheCannotBeUsedSaysSoAndDecodes) {
    const std::string path = testsupport::PerTestPath("bad", ".cache").string();
    Spit(path, "RONDOPCM and then nothing of use");
    // Listening starts before the engine does, because the warnings are expected from Initialize.
    testsupport::LogCapture warnings({LogType::Warning});
    auto options = testsupport::TestOptions(true);
    options.clipCache = path;
    Engine e(options);
    std::string error;
    ASSERT_TRUE(e.Initialize(error)) << error;
    ASSERT_TRUE(AudioSystem::Instance());
    EXPECT_EQ(AudioSystem::Instance()->clipCache(), nullptr);
    // The text stops at the open bracket because the reason follows it, and this test does not fix
    // its wording.
    EXPECT_EQ(warnings.CountContaining("the clip cache '" + path + "' cannot be used ("), 1);
    EXPECT_EQ(warnings.CountContaining("clips are decoded from their files"), 1);
}
