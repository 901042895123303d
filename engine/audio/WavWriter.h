#pragma once
// Writes stereo float frames to a 16-bit WAV file (libsndfile), clipping at full scale.
// Frames are gathered in a buffer of a quarter second and written together; the header is
// brought up to date with every such write. The file is readable at every moment: it gets its
// name only once its header is written (it is made unnamed, or under a temporary name, beside
// it), so a run ended by a signal leaves a readable file that lacks at most the last quarter
// second.

#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE;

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
    bool isOpen() const { return _file != nullptr; }
    // The first write error, "" while none.
    const std::string& error() const { return _error; }

private:
    bool FlushBuffer();
    void Fail(const std::string& why);

    SNDFILE* _file = nullptr;
    long long _written = 0;
    int _channels = 0;
    size_t _capacity = 0;  // in samples
    std::vector<float> _buffer;
    std::string _path, _error;
};

}  // namespace engine
