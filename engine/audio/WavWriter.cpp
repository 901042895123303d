#include "engine/audio/WavWriter.h"

#include <algorithm>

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
    _written = 0;
    _channels = channels;
    _capacity = static_cast<size_t>(std::max(sampleRate / 4, 1)) * static_cast<size_t>(channels);
    _buffer.clear();
    _buffer.reserve(_capacity);
    return true;
}

void WavWriter::Write(const float* frames, int count) {
    if (!_file || count <= 0) return;
    size_t samples = static_cast<size_t>(count) * static_cast<size_t>(_channels);
    while (samples > 0) {
        size_t n = std::min(samples, _capacity - _buffer.size());
        _buffer.insert(_buffer.end(), frames, frames + n);
        frames += n;
        samples -= n;
        _written += static_cast<long long>(n) / _channels;
        if (_buffer.size() == _capacity) FlushBuffer();
    }
}

void WavWriter::FlushBuffer() {
    if (!_file || _buffer.empty()) return;
    sf_writef_float(_file, _buffer.data(), static_cast<sf_count_t>(_buffer.size()) / _channels);
    _buffer.clear();
    // A windowed run may end by a signal; a header kept current leaves a readable file behind.
    sf_command(_file, SFC_UPDATE_HEADER_NOW, nullptr, 0);
}

void WavWriter::Close() {
    FlushBuffer();
    if (_file) sf_close(_file);
    _file = nullptr;
}

}  // namespace engine
