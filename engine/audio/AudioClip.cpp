/*
 * Makes audio clips from samples in memory or from files, with decoding put off until it is
 * needed. LoadFile checks the header and returns a clip without samples; DecodeNow later fills it
 * under a lock, from the clip cache when there is a usable entry, else by reading and resampling
 * the file. A clip from Arriving starts without even a header and picks it up once its file
 * exists. ImportAudio connects this to the asset database and chooses the sample rate.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <numeric>

#include <sndfile.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples,
                                             int channels, int frequency) {
    auto clip = std::make_shared<AudioClip>();
    clip->SetName(std::move(name));
    clip->_channels = channels > 0 ? channels : 1;
    clip->_frequency = frequency > 0 ? frequency : 48000;
    // Whole frames are counted and leftover samples dropped: 7 samples in stereo give 3 frames,
    // and the resize below cuts the data to 6.
    clip->_frames = static_cast<int>(samples.size() / static_cast<size_t>(clip->_channels));
    samples.resize(static_cast<size_t>(clip->_frames) * static_cast<size_t>(clip->_channels));
    clip->_data = std::move(samples);
    return clip;
}

namespace {

// What a clip may claim, checked before anything is allocated: a small file can claim a rate,
// a length or a layout whose samples (or whose resampled samples) would not fit in memory.
constexpr int MIN_CLIP_RATE = 8000, MAX_CLIP_RATE = 384000;
constexpr int MAX_CLIP_CHANNELS = 2;
// 64 M samples (256 MB of floats): over eleven minutes of stereo at 48 kHz, before or after
// resampling.
constexpr int64_t MAX_CLIP_SAMPLES = int64_t{1} << 26;

// Bytes per sample of an uncompressed encoding, 0 for compressed ones.
int PcmBytes(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            return 1;
        case SF_FORMAT_PCM_16:
            return 2;
        case SF_FORMAT_PCM_24:
            return 3;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
            return 4;
        case SF_FORMAT_DOUBLE:
            return 8;
        // Width 0 switches off the comparison with the file size, as a compressed file can rightly
        // hold more samples than its bytes suggest.
        default:
            return 0;
    }
}

// Why the clip's claimed layout cannot be built, or "".
std::string ClaimedSizeProblem(const std::string& path, const SF_INFO& info, int targetRate) {
    if (info.channels < 1 || info.channels > MAX_CLIP_CHANNELS)
        return "1 or " + std::to_string(MAX_CLIP_CHANNELS) + " channels are read";
    // Tested before the division below, so the rate used as divisor is at least MIN_CLIP_RATE and
    // not zero.
    if (info.samplerate < MIN_CLIP_RATE || info.samplerate > MAX_CLIP_RATE)
        return "rates from " + std::to_string(MIN_CLIP_RATE) + " to " +
               std::to_string(MAX_CLIP_RATE) + " Hz are read";
    if (info.frames <= 0) return "no frames";
    const int64_t samples = info.frames * info.channels;
    const int64_t rate = targetRate > 0 ? targetRate : info.samplerate;
    // Compared as doubles: a claimed length times a rate may not fit in 64 bits.
    const double resampled = static_cast<double>(samples) * static_cast<double>(rate) /
                             static_cast<double>(info.samplerate);
    // Both sizes count, since resampling can enlarge a clip. 12 million mono samples at 8000 Hz
    // are under the limit of 67,108,864, but at 48000 Hz they become 72 million and are refused.
    if (samples > MAX_CLIP_SAMPLES || resampled > static_cast<double>(MAX_CLIP_SAMPLES))
        return "longer than " + std::to_string(MAX_CLIP_SAMPLES) + " samples";
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path, ec);
    // For example, 1000 stereo frames of 16 bits need 4000 bytes, so a smaller file cannot hold
    // them. The test is skipped when the file size cannot be read.
    if (int width = PcmBytes(info.format);
        width > 0 && !ec && static_cast<double>(samples) * width > static_cast<double>(bytes))
        return "more frames than the file holds";
    return "";
}

// Every frame of the file at `path` (interleaved, `channels` a frame at `rate`), checked again as
// on load (the file is opened anew); empty when none read or the file is no longer that layout.
std::vector<float> ReadFrames(const std::string& path, int channels, int rate, int targetRate) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return {};
    // The file may have been replaced since its header was read. The caller goes on using its
    // stored channel count and rate, so samples in another layout would be misread.
    if (info.channels != channels || info.samplerate != rate ||
        !ClaimedSizeProblem(path, info, targetRate).empty()) {
        sf_close(file);
        return {};
    }
    std::vector<float> samples(static_cast<size_t>(info.frames) *
                               static_cast<size_t>(info.channels));
    const sf_count_t got = sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    // The decoder may deliver fewer frames than the header claims. The buffer is cut to what was
    // read, and a negative count is treated as zero.
    samples.resize(static_cast<size_t>(std::max<sf_count_t>(got, 0)) *
                   static_cast<size_t>(info.channels));
    return samples;
}

}  // namespace

// Returns null with `error` set on failure. A `targetRate` of zero or less keeps the file's own
// rate. On success the clip knows its layout but holds no samples until DecodeNow.
std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path, int targetRate,
                                               std::string& error,
                                               std::shared_ptr<const ClipCache> cache) {
    if (!CheckInputFile(path, error)) return nullptr;
    if (cache && targetRate > 0) {
        std::string bytes;
        if (!ReadInputFile(path, bytes, error)) return nullptr;
        // The lookup uses the file's contents and the target rate, not the path, which is why the
        // whole file is read first.
        if (const ClipCache::Entry* entry = cache->Find(bytes, targetRate)) {
            auto clip = std::make_shared<AudioClip>();
            clip->_channels = entry->channels;
            clip->_fileRate = entry->fileRate;
            clip->_targetRate = targetRate;
            clip->_frequency = targetRate;
            clip->_path = path;
            // The clip shares ownership of the cache because `_entry` is a plain pointer obtained
            // from it.
            clip->_cache = std::move(cache);
            clip->_entry = entry;
            clip->_decoded.store(false, std::memory_order_release);
            return clip;
        }
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // There is no handle after a failed open; with null, libsndfile reports the error of that
        // last open.
        error = path + ": cannot read audio (" + sf_strerror(nullptr) + ")";
        return nullptr;
    }
    if (std::string why = ClaimedSizeProblem(path, info, targetRate); !why.empty()) {
        sf_close(file);
        error = path + ": unsupported audio (" + std::to_string(info.channels) + " channels, " +
                std::to_string(info.samplerate) + " Hz, " + std::to_string(info.frames) +
                " frames): " + why;
        return nullptr;
    }
    sf_close(file);
    auto clip = std::make_shared<AudioClip>();
    clip->_channels = info.channels;
    clip->_fileRate = info.samplerate;
    clip->_targetRate = targetRate;
    clip->_frequency = targetRate > 0 ? targetRate : info.samplerate;
    clip->_path = path;
    clip->_decoded.store(false, std::memory_order_release);
    return clip;
}

// Adopts the cached samples by pointer instead of copying them. Returns false if one of them is
// infinite or NaN, and DecodeNow then decodes the file.
bool AudioClip::TakeCached() const {
    const float* samples = _entry->samples;
    const auto count = static_cast<size_t>(_entry->frames) * static_cast<size_t>(_channels);
    bool numbers = true;
    for (size_t i = 0; i < count; ++i) numbers &= std::isfinite(samples[i]);
    if (!numbers) {
        Debug::LogWarning(_path +
                          ": its decoded copy in the clip cache holds samples that are not "
                          "numbers; decoding the file instead");
        return false;
    }
    _cached = samples;
    _frames = static_cast<int>(_entry->frames);
    return true;
}

// Makes a clip for a file that does not exist yet. Channel count and file rate are unknown until
// ReadArrivedHeader copies them from the real header.
std::shared_ptr<AudioClip> AudioClip::Arriving(const std::string& path, int targetRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->_targetRate = targetRate;
    clip->_frequency = targetRate > 0 ? targetRate : clip->_frequency;
    clip->_path = path;
    clip->_arriving = true;
    clip->_decoded.store(false, std::memory_order_release);
    return clip;
}

// Runs with the `_decoding` lock held by DecodeNow. While the file is missing, `_arriving` and
// `_decoded` stay as they are, so the next DecodeNow tries again.
bool AudioClip::ReadArrivedHeader() const {
    std::error_code ec;
    if (!std::filesystem::exists(_path, ec)) return false;  // not yet: silent this time
    _arriving = false;
    std::string error;
    auto header = LoadFile(_path, _targetRate, error);
    if (!header) {
        Debug::LogError(error);
        _decoded.store(true, std::memory_order_release);  // a bad file stays silent
        return false;
    }
    _channels = header->_channels;
    _fileRate = header->_fileRate;
    _frequency = header->_frequency;
    return true;
}

void AudioClip::DecodeNow() const {
    std::lock_guard lock(_decoding);
    // Another thread may have finished the work while this one waited for the lock. Relaxed order
    // is enough here because the mutex already orders the two.
    if (_decoded.load(std::memory_order_relaxed)) return;
    if (_arriving && !ReadArrivedHeader()) return;
    if (_entry && TakeCached()) {
        _decoded.store(true, std::memory_order_release);
        return;
    }
    std::vector<float> samples = ReadFrames(_path, _channels, _fileRate, _targetRate);
    // A failed read still ends as decoded with zero frames, so the clip stays silent and the file
    // is not opened again on each use.
    if (samples.empty()) {
        Debug::LogError(_path + ": the file holds no audio frames");
    } else if (_targetRate > 0 && _targetRate != _fileRate) {
        samples = ResampleInterleaved(samples, _channels, _fileRate, _targetRate);
    }
    _frames = static_cast<int>(samples.size() / static_cast<size_t>(_channels));
    _data = std::move(samples);
    // Stored last and with release order, so a thread that reads true with acquire order also sees
    // the finished `_frames` and `_data`.
    _decoded.store(true, std::memory_order_release);
}

// Resamples with a windowed sinc filter, each output frame being a weighted sum of the input
// frames around its position. Equal rates, empty input and non-positive arguments return the input
// unchanged.
std::vector<float> ResampleInterleaved(const std::vector<float>& in, int channels, int fromRate,
                                       int toRate) {
    if (fromRate == toRate || in.empty() || fromRate <= 0 || toRate <= 0 || channels <= 0)
        return in;
    const int64_t inFrames = static_cast<int64_t>(in.size()) / channels;
    // Adding half the divisor rounds to nearest: 100 frames from 44100 to 48000 Hz are 108.84,
    // which becomes 109.
    const int64_t outFrames = (inFrames * toRate + fromRate / 2) / fromRate;
    std::vector<float> out(static_cast<size_t>(outFrames) * static_cast<size_t>(channels), 0.0f);
    // Output frame o sits at input position o * up / down; its fractional part takes one of `up`
    // values, so the filter is computed once per phase (44.1 -> 48 kHz: 160 phases).
    const int64_t g = std::gcd(fromRate, toRate);
    // From 44100 to 48000 Hz the common divisor is 300, giving down 147 and up 160.
    const int64_t down = fromRate / g, up = toRate / g;
    // Below the lower of the two Nyquist rates, so downsampling does not fold high notes back.
    const double cutoff = std::min(1.0, static_cast<double>(toRate) / fromRate) * 0.95;
    constexpr int HALF_TAPS = 16;
    // A lower cutoff needs a longer filter. When upsampling, 16 / 0.95 gives reach 17 and width
    // 35; halving the rate gives cutoff 0.475, reach 34 and width 69.
    const int reach = static_cast<int>(std::ceil(HALF_TAPS / cutoff));
    const int width = 2 * reach + 1;
    auto weight = [&](double distance) {
        if (std::fabs(distance) >= HALF_TAPS / cutoff) return 0.0;
        const double x = distance * cutoff;
        // The centre is handled apart because the formula would divide zero by zero there.
        const double sinc = x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        return sinc * (0.5 + 0.5 * std::cos(std::numbers::pi * x / HALF_TAPS)) *
               cutoff;  // Hann window
    };
    // Rates with a small common divisor can have tens of thousands of phases. Above this bound a
    // single row is recomputed for each output frame, trading time for memory.
    const bool tabled = up <= 4096;
    std::vector<float> table(tabled ? static_cast<size_t>(up * width) : static_cast<size_t>(width));
    auto fill = [&](float* row, int64_t phase) {
        const double frac = static_cast<double>(phase) / static_cast<double>(up);
        for (int j = 0; j < width; ++j)
            row[j] = static_cast<float>(weight(static_cast<double>(j - reach) - frac));
    };
    if (tabled)
        for (int64_t p = 0; p < up; ++p) fill(&table[static_cast<size_t>(p * width)], p);
    for (int64_t o = 0; o < outFrames; ++o) {
        // With down 147 and up 160, output frame 2 sits at 294 / 160: base 1 and phase 134, or
        // input position 1.8375.
        const int64_t base = o * down / up, phase = o * down % up;
        const float* row = table.data();
        if (tabled)
            row += phase * width;
        else
            fill(table.data(), phase);
        const int64_t first = base - reach;
        // Limits the sum to frames that exist. For output frame 0 with reach 17, `first` is -17,
        // so j starts at 17; input beyond either end counts as silence.
        const int jFrom = static_cast<int>(std::max<int64_t>(0, -first));
        const int jTo = static_cast<int>(std::min<int64_t>(width, inFrames - first));
        for (int c = 0; c < channels; ++c) {
            double acc = 0;
            for (int j = jFrom; j < jTo; ++j)
                acc += in[static_cast<size_t>((first + j) * channels + c)] * row[j];
            out[static_cast<size_t>(o * channels + c)] = static_cast<float>(acc);
        }
    }
    return out;
}

namespace {
std::shared_ptr<Asset> ImportAudio(const std::string& fullPath, LoadContext& ctx) {
    // The mixer's own rate when it runs (it may have corrected the setting), else the setting.
    int rate = Engine::HasCurrent() ? Engine::Current().settings().audio.sampleRate : 0;
    std::shared_ptr<const ClipCache> cache;
    if (AudioSystem* system = AudioSystem::Instance()) {
        rate = system->mixer().sampleRate();
        cache = system->clipCache();
    }
    std::error_code ec;
    // The asset database passes on a missing file only when its package is on its way.
    if (!std::filesystem::exists(fullPath, ec)) return AudioClip::Arriving(fullPath, rate);
    std::string error;
    auto clip = AudioClip::LoadFile(fullPath, rate, error, std::move(cache));
    if (!clip) ctx.Error(error);
    return clip;
}
// The variable exists for its initialiser, which registers the importers during static
// initialisation.
[[maybe_unused]] const bool g_importers = [] {
    AssetDatabase::RegisterImporter(".wav", ImportAudio, true);
    AssetDatabase::RegisterImporter(".ogg", ImportAudio, true);
    return true;
}();
}  // namespace

}  // namespace engine
