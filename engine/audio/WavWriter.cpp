#include "engine/audio/WavWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

bool WavWriter::Open(const std::string& path, int sampleRate, int channels, std::string& error) {
    Close();
    _error.clear();
    _path = path;
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

    // A device or pipe (/dev/null) is written as it is; a file is made beside its name with the
    // header in it, then renamed into place, so the name never holds a file without a header.
    struct stat st{};
    const bool special = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    std::string temporary;
    int fd = -1;
    if (special) {
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    } else {
        std::vector<char> name(path.begin(), path.end());
        for (char c : std::string_view(".XXXXXX")) name.push_back(c);
        name.push_back(0);
        fd = ::mkstemp(name.data());
        if (fd < 0) {
            // A folder we may not add to, holding a file we may write: write it in place.
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        } else {
            temporary = name.data();
            mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(fd, 0666 & ~mask);
        }
    }
    if (fd < 0) {
        error = "Could not write WAV file '" + path + "': " + std::strerror(errno);
        return false;
    }
    _file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!_file) {
        error = "Could not write WAV file '" + path + "': " + sf_strerror(nullptr);
        if (!temporary.empty()) ::unlink(temporary.c_str());
        return false;
    }
    sf_command(_file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_command(_file, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    // The header goes out now, before the file takes its name.
    sf_command(_file, SFC_UPDATE_HEADER_NOW, nullptr, 0);
    if (!temporary.empty() && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "Could not write WAV file '" + path + "': " + std::strerror(errno);
        sf_close(_file);
        _file = nullptr;
        ::unlink(temporary.c_str());
        return false;
    }
    _written = 0;
    return true;
}

bool WavWriter::Write(const float* frames, int count) {
    if (!_file) return _error.empty();
    if (count <= 0) return true;
    errno = 0;
    sf_count_t done = sf_writef_float(_file, frames, count);
    _written += done;
    if (done != count) {
        const char* why = sf_strerror(_file);
        _error = "Could not write WAV file '" + _path + "': " + (errno ? std::strerror(errno) : why);
        sf_close(_file);
        _file = nullptr;
        return false;
    }
    return true;
}

bool WavWriter::Close() {
    if (!_file) return _error.empty();
    int result = sf_close(_file);
    _file = nullptr;
    if (result != 0 && _error.empty()) _error = "Could not finish WAV file '" + _path + "': " + sf_error_number(result);
    return _error.empty();
}

}  // namespace engine
