#pragma once
// Writes stereo float frames to a 16-bit WAV file (libsndfile), clipping at full scale.

#include <string>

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
    void Write(const float* frames, int count);
    void Close();
    bool isOpen() const { return _file != nullptr; }
    long long framesWritten() const { return _written; }

private:
    SNDFILE* _file = nullptr;
    long long _written = 0;
};

}  // namespace engine
