#pragma once
// Writes stereo (or mono) float frames to a 16-bit PCM WAV file, clipped at full scale and
// converted as libsndfile converts them. Frames are gathered in a buffer of a quarter
// second and written together, in one write; the header is brought up to date with every such
// write. The file is readable at every moment: it gets its name only once its header is written
// (it is made unnamed, or under a temporary name, beside it), so a run ended by a signal leaves
// a readable file that lacks at most the last quarter second.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False with a message in `error` when the file cannot be created.
    bool Open(const std::string& path, int sampleRate, int channels, std::string& error);
    // False (and the file closed) when frames could not be written: see error().
    bool Write(const float* frames, int count);
    // False when the last of the file could not be written.
    bool Close();
    bool isOpen() const { return _fd >= 0; }
    // The first write error, "" while none.
    const std::string& error() const { return _error; }

    // The 16-bit sample libsndfile writes for `v` with clipping on (NaN: the lowest).
    static int16_t ToPcm16(float v);
    // ToPcm16 of each of `n` samples.
    static void ConvertToPcm16(const float* in, int16_t* out, size_t n);

private:
    bool FlushBuffer();
    bool WriteHeader();
    void Fail(const std::string& why);

    int _fd = -1;
    long long _written = 0;
    uint64_t _dataBytes = 0;
    int _channels = 0, _sampleRate = 0;
    size_t _capacity = 0;  // in samples
    std::vector<float> _buffer;
    std::vector<int16_t> _pcm;
    std::string _path, _error;
};

}  // namespace engine
