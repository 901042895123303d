// A sound file's header claims its rate, its channels and its length; a small file can claim
// far more than can be built (a 200 KB WAV at 1 Hz, resampled to 48 kHz, is 19.2 GB of floats).
// Every claim is checked before anything is allocated: refused with one line naming the file,
// or read within the limits.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}
void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}

// A 16-bit PCM WAV whose header says `rate` and `channels` and `claimedBytes` of data, followed
// by `dataBytes` bytes of silence.
std::string Wav(uint32_t rate, uint16_t channels, uint32_t dataBytes, uint32_t claimedBytes) {
    std::string s = "RIFF";
    Put32(s, 36 + claimedBytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, channels);
    Put32(s, rate);
    Put32(s, rate * channels * 2);
    Put16(s, static_cast<uint16_t>(channels * 2));
    Put16(s, 16);
    s += "data";
    Put32(s, claimedBytes);
    s.append(dataBytes, '\0');
    return s;
}

TEST(AudioClipClaims, RatesChannelsAndLengthsBeyondWhatCanBeBuiltAreRefused) {
    const uint32_t held = 200 * 1024;  // bytes of samples in every file
    struct Case {
        const char* name;
        uint32_t rate;
        uint16_t channels;
        uint32_t claimed;  // bytes of samples the header claims
        bool loads;
    };
    const Case cases[] = {
        {"1 Hz (19.2 GB once resampled)", 1, 1, held, false},
        {"7 Hz", 7, 1, held, false},
        {"just below the lowest rate", 7999, 1, held, false},
        {"the lowest rate", 8000, 1, held, true},
        {"the highest rate", 384000, 2, held, true},
        {"just above the highest rate", 384001, 1, held, false},
        {"three channels", 48000, 3, held, false},
        {"a data chunk claiming 4 GB", 48000, 1, 0xfffffff0u, true},
    };
    const std::string path = testsupport::PerTestPath("claims", ".wav").string();
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << Wav(c.rate, c.channels, held, c.claimed);
        std::string error;
        auto clip = AudioClip::LoadFile(path, 48000, error);
        EXPECT_EQ(clip != nullptr, c.loads) << c.name << ": " << error;
        if (!clip) {
            EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
            continue;
        }
        // No more than the file holds, resampled to 48 kHz.
        const double seconds = held / 2.0 / c.channels / c.rate;
        EXPECT_LE(clip->samples(), static_cast<int>(seconds * 48000) + 64) << c.name;
    }
}

}  // namespace
