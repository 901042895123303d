#pragma once
// A PCM clip held in memory as interleaved float frames at the mixer's rate. WAV and Ogg Vorbis
// files become clips through the asset database (".wav", ".ogg"); clips at another rate are
// resampled once so the mixer never converts while it plays. A file's header is checked when
// it loads, its frames are decoded when the clip is first used (a scene that never plays a
// clip never pays for it); playing a clip decodes it on the calling thread, never the mixer's.
// A clip found in the decoded clip cache (ClipCache) reads its frames from there instead.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/ClipCache.h"
#include "engine/core/Asset.h"

namespace engine {

class AudioClip : public Asset {
    RONDO_OBJECT(AudioClip, Asset)
public:
    AudioClip() = default;
    // A clip from interleaved samples (`channels` per frame) at `frequency` frames per second.
    // The mixer plays frames as they are: a clip made in code should be at the mixer's rate
    // (ResampleInterleaved converts).
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples,
                                             int channels, int frequency);
    // Reads a WAV or Ogg Vorbis file and resamples it to `targetRate` (0 keeps its own rate).
    // Null with a message naming the file in `error` when it cannot be read; a file whose
    // header reads but whose frames do not is logged when they are decoded, and is silent.
    // With a `cache`, a clip decoded from the same bytes at `targetRate` is taken from it: the
    // file is read and hashed, not decoded.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& path, int targetRate,
                                               std::string& error,
                                               std::shared_ptr<const ClipCache> cache = nullptr);
    // A clip of a content package still on its way (ContentPackages.h): its file is read when
    // the clip is first used after it has arrived; until then the clip is silent and empty.
    static std::shared_ptr<AudioClip> Arriving(const std::string& path, int targetRate);

    // frames (one sample per channel each)
    int samples() const {
        Decode();
        return _frames;
    }
    int channels() const { return _channels; }
    int frequency() const { return _frequency; }
    // The rate of the file the clip was read from (0 for a clip made in code).
    int fileRate() const { return _fileRate; }
    // Exact length in seconds: frames / frequency in double precision.
    double lengthDouble() const {
        return _frequency > 0 ? static_cast<double>(samples()) / _frequency : 0.0;
    }
    float length() const { return static_cast<float>(lengthDouble()); }

    const float* data() const {
        Decode();
        return _cached ? _cached : _data.data();
    }
    // Decodes the frames of a clip read from a file, once; from any thread.
    void Decode() const {
        if (!_decoded.load(std::memory_order_acquire)) DecodeNow();
    }

private:
    void DecodeNow() const;
    // Takes the frames of the cache's entry when they are all numbers; false otherwise.
    bool TakeCached() const;
    // An arriving clip whose file is here now takes its header; false while it is not (or bad).
    bool ReadArrivedHeader() const;

    mutable std::vector<float> _data;
    mutable int _frames = 0;
    mutable std::atomic<bool> _decoded{true};
    mutable std::mutex _decoding;
    std::string _path;               // of a clip still to decode
    mutable bool _arriving = false;  // its file, and so its header, is still on its way
    // The cache holding this clip's frames (kept mapped while the clip lives), and its entry.
    std::shared_ptr<const ClipCache> _cache;
    const ClipCache::Entry* _entry = nullptr;
    mutable const float* _cached = nullptr;
    mutable int _fileRate = 0;
    int _targetRate = 0;
    mutable int _channels = 1;
    mutable int _frequency = 48000;
};

// Windowed-sinc (Hann, 16 zero crossings a side) conversion of interleaved frames from one rate to
// another.
std::vector<float> ResampleInterleaved(const std::vector<float>& in, int channels, int fromRate,
                                       int toRate);

}  // namespace engine
