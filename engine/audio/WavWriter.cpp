#include "engine/audio/WavWriter.h"

#include <sndfile.h>

namespace engine {

bool WavWriter::Open(const std::string& path, int sampleRate, int channels, std::string& error) {
    Close();
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    _file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!_file) {
        error = "Could not write WAV file '" + path + "': " + sf_strerror(nullptr);
        return false;
    }
    sf_command(_file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // A windowed run may end by a signal; a header kept current leaves a readable file behind.
    sf_command(_file, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    _written = 0;
    return true;
}

void WavWriter::Write(const float* frames, int count) {
    if (!_file || count <= 0) return;
    _written += sf_writef_float(_file, frames, count);
}

void WavWriter::Close() {
    if (_file) sf_close(_file);
    _file = nullptr;
}

}  // namespace engine
