#pragma once
// Writes stereo float frames to a 16-bit WAV file (libsndfile), clipping at full scale. The
// file is readable at every moment: it appears under its name with its header already written
// (made beside it and renamed into place), and the header follows every write, so a run that
// is killed leaves a WAV of what was mixed so far.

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
    // False (and the file closed) when the frames could not all be written: see error().
    bool Write(const float* frames, int count);
    // False when the last of the file could not be written.
    bool Close();
    // The first write error, "" while none.
    const std::string& error() const { return _error; }
    bool isOpen() const { return _file != nullptr; }
    long long framesWritten() const { return _written; }

private:
    SNDFILE* _file = nullptr;
    long long _written = 0;
    std::string _path, _error;
};

}  // namespace engine
