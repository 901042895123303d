#include "engine/audio/AudioClip.h"

#include <cmath>
#include <numbers>

#include <sndfile.h>

#include "engine/core/Engine.h"

namespace engine {

RONDO_REGISTER(AudioClip);

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples,
                                             int channels, int frequency) {
    auto clip = std::make_shared<AudioClip>();
    clip->SetName(std::move(name));
    clip->_channels = channels > 0 ? channels : 1;
    clip->_frequency = frequency > 0 ? frequency : 48000;
    clip->_frames = static_cast<int>(samples.size() / static_cast<size_t>(clip->_channels));
    samples.resize(static_cast<size_t>(clip->_frames) * static_cast<size_t>(clip->_channels));
    clip->_data = std::move(samples);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path, int targetRate,
                                               std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        error = path + ": cannot read audio (" + sf_strerror(nullptr) + ")";
        return nullptr;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames <= 0 ||
        info.frames > (int64_t{1} << 28)) {
        sf_close(file);
        error = path + ": unsupported audio (" + std::to_string(info.channels) + " channels, " +
                std::to_string(info.samplerate) + " Hz, " + std::to_string(info.frames) +
                " frames)";
        return nullptr;
    }
    std::vector<float> samples(static_cast<size_t>(info.frames) *
                               static_cast<size_t>(info.channels));
    sf_count_t got = sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    if (got <= 0) {
        error = path + ": the file holds no audio frames";
        return nullptr;
    }
    samples.resize(static_cast<size_t>(got) * static_cast<size_t>(info.channels));
    int rate = info.samplerate;
    if (targetRate > 0 && targetRate != rate) {
        samples = ResampleInterleaved(samples, info.channels, rate, targetRate);
        rate = targetRate;
    }
    return Create("", std::move(samples), info.channels, rate);
}

std::vector<float> ResampleInterleaved(const std::vector<float>& in, int channels, int fromRate,
                                       int toRate) {
    if (fromRate == toRate || in.empty()) return in;
    const int64_t inFrames = static_cast<int64_t>(in.size()) / channels;
    const int64_t outFrames = (inFrames * toRate + fromRate / 2) / fromRate;
    std::vector<float> out(static_cast<size_t>(outFrames) * static_cast<size_t>(channels), 0.0f);
    // Below the lower of the two Nyquist rates, so downsampling does not fold high notes back.
    const double cutoff = std::min(1.0, static_cast<double>(toRate) / fromRate) * 0.95;
    constexpr int HALF_TAPS = 16;
    const double step = static_cast<double>(fromRate) / toRate;
    const double reach = HALF_TAPS / cutoff;
    for (int64_t o = 0; o < outFrames; ++o) {
        const double centre = static_cast<double>(o) * step;
        const auto first = static_cast<int64_t>(std::ceil(centre - reach));
        const auto last = static_cast<int64_t>(std::floor(centre + reach));
        for (int c = 0; c < channels; ++c) {
            double acc = 0;
            for (int64_t i = std::max<int64_t>(first, 0); i <= std::min(last, inFrames - 1); ++i) {
                const double x = (static_cast<double>(i) - centre) * cutoff;
                const double sinc =
                    x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
                const double w = 0.5 + 0.5 * std::cos(std::numbers::pi * x / HALF_TAPS);  // Hann
                acc += in[static_cast<size_t>(i * channels + c)] * sinc * w * cutoff;
            }
            out[static_cast<size_t>(o * channels + c)] = static_cast<float>(acc);
        }
    }
    return out;
}

namespace {
std::shared_ptr<Asset> ImportAudio(const std::string& fullPath, LoadContext& ctx) {
    int rate = Engine::HasCurrent() ? Engine::Current().settings().audio.sampleRate : 0;
    std::string error;
    auto clip = AudioClip::LoadFile(fullPath, rate, error);
    if (!clip) ctx.Error(error);
    return clip;
}
[[maybe_unused]] const bool g_importers = [] {
    AssetDatabase::RegisterImporter(".wav", ImportAudio);
    AssetDatabase::RegisterImporter(".ogg", ImportAudio);
    return true;
}();
}  // namespace

}  // namespace engine
