#pragma once
// A PCM clip held in memory as interleaved float frames at the mixer's rate. WAV and Ogg Vorbis
// files become clips through the asset database (".wav", ".ogg"); clips at another rate are
// resampled once on load so the mixer never converts while it plays.

#include <memory>
#include <string>
#include <vector>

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
    // Null with a message naming the file in `error` when it cannot be read.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& path, int targetRate,
                                               std::string& error);

    int samples() const { return _frames; }  // frames (one sample per channel each)
    int channels() const { return _channels; }
    int frequency() const { return _frequency; }
    // Exact length in seconds: frames / frequency in double precision.
    double lengthDouble() const {
        return _frequency > 0 ? static_cast<double>(_frames) / _frequency : 0.0;
    }
    float length() const { return static_cast<float>(lengthDouble()); }

    const float* data() const { return _data.data(); }

private:
    std::vector<float> _data;
    int _frames = 0;
    int _channels = 1;
    int _frequency = 48000;
};

// Windowed-sinc (Hann, 16 zero crossings a side) conversion of interleaved frames from one rate to
// another.
std::vector<float> ResampleInterleaved(const std::vector<float>& in, int channels, int fromRate,
                                       int toRate);

}  // namespace engine
