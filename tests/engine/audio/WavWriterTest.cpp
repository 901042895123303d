// The WAV writer's files are byte for byte what libsndfile writes for the same frames as 16-bit
// PCM with clipping on: full scale, just beyond it, the halfway points between steps and values
// a hair off a step, values that are not numbers, and a quarter-second buffer that fills and
// flushes part-way through; a pipe or a layout it cannot write is refused with a reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sndfile.h>
#include <unistd.h>

#include "engine/audio/WavWriter.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

std::string WholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string WithLibsndfile(const std::string& path, const std::vector<float>& samples,
                           int channels) {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_TRUE(f) << sf_strerror(nullptr);
    if (!f) return "";
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size()) / channels);
    sf_close(f);
    return WholeFile(path);
}

}  // namespace

TEST(WavWriter, WritesWhatLibsndfileWritesForTheSameFrames) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    std::vector<float> samples = {0.0f,
                                  -0.0f,
                                  1.0f,
                                  -1.0f,
                                  1.0000001f,
                                  -1.0000001f,
                                  1.5f,
                                  -1.5f,
                                  2.0f,
                                  -2.0f,
                                  inf,
                                  -inf,
                                  std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::denorm_min(),
                                  1e30f,
                                  -1e30f,
                                  0.5f / 32767,
                                  1.5f / 32767,
                                  -0.5f / 32767,
                                  -2.5f / 32767,
                                  32766.5f / 32767,
                                  -32767.5f / 32767,
                                  -32768.0f / 32767,
                                  -32768.5f / 32767,
                                  0.99999994f / 32768,
                                  1.0000001f / 32768,
                                  -1.0000001f / 32768,
                                  1.9999999f / 32768,
                                  0x1p-32f,
                                  -0x1p-32f,
                                  0x1p-31f,
                                  3 * 0x1p-32f};
    // Every halfway point near the top and a long run of ordinary values.
    for (int k = 32000; k < 32768; ++k) samples.push_back((static_cast<float>(k) + 0.5f) / 32767);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> level(-1.2f, 1.2f);
    while (samples.size() < 48000 * 2 + 123 * 2) samples.push_back(level(random));

    // Converted in bulk or one at a time, every sample becomes the same step.
    std::vector<int16_t> bulk(samples.size());
    WavWriter::ConvertToPcm16(samples.data(), bulk.data(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(bulk[i], WavWriter::ToPcm16(samples[i])) << i << ": " << samples[i];

    for (int channels : {2, 1}) {
        const std::string ours = testsupport::PerTestPath("ours", ".wav").string();
        WavWriter w;
        std::string error;
        ASSERT_TRUE(w.Open(ours, 48000, channels, error)) << error;
        // Uneven pieces, across the quarter-second buffer's edges.
        const int frames = static_cast<int>(samples.size()) / channels;
        for (int at = 0; at < frames;) {
            const int n = std::min(frames - at, 1 + (at * 7919) % 5003);
            ASSERT_TRUE(w.Write(
                samples.data() + static_cast<size_t>(at) * static_cast<size_t>(channels), n));
            at += n;
        }
        ASSERT_TRUE(w.Close()) << w.error();
        std::vector<float> whole(samples.begin(),
                                 samples.begin() + static_cast<ptrdiff_t>(frames) * channels);
        const std::string theirs =
            WithLibsndfile(testsupport::PerTestPath("theirs", ".wav").string(), whole, channels);
        const std::string mine = WholeFile(ours);
        ASSERT_EQ(mine.size(), theirs.size()) << channels << " channels";
        const auto differ = std::mismatch(mine.begin(), mine.end(), theirs.begin()).first;
        const size_t at = static_cast<size_t>(differ - mine.begin());
        // The sample the first difference falls in, for the message.
        const size_t sample = at < 44 ? 0 : (at - 44) / 2;
        EXPECT_EQ(at, mine.size())
            << channels << " channels: byte " << at << " differs (sample " << sample << ", "
            << (sample < samples.size() ? samples[sample] : 0) << ")";
    }
}

TEST(WavWriter, APipeOrABadLayoutIsRefusedWithAReason) {
    std::string error;
    WavWriter w;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string pipe = "/proc/self/fd/" + std::to_string(ends[1]);
    EXPECT_FALSE(w.Open(pipe, 48000, 2, error));
    EXPECT_EQ(error,
              "Could not write WAV file '" + pipe + "': a WAV file cannot be written to a pipe");
    ::close(ends[0]);
    ::close(ends[1]);
    const std::string path = testsupport::PerTestPath("layout", ".wav").string();
    EXPECT_FALSE(w.Open(path, 48000, 3, error));
    EXPECT_NE(error.find("1 or 2 channels"), std::string::npos) << error;
}
