#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {
mode_t CurrentUmask() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}
}  // namespace

namespace {

// A file with no name yet in the folder of `path` (where the system can), so that nothing
// half-made is ever seen under a name; otherwise a fresh temporary name beside it. -1 when
// neither can be made.
int OpenUnnamed(const std::string& path, std::string& temporary) {
    std::string folder =
        path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1);
    if (folder.empty()) folder = "/";
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666 & ~CurrentUmask());
    if (fd >= 0) return fd;
    std::vector<char> name(path.begin(), path.end());
    for (char c : std::string_view(".XXXXXX")) name.push_back(c);
    name.push_back(0);
    fd = ::mkstemp(name.data());
    if (fd < 0) return -1;
    temporary = name.data();
    ::fchmod(fd, 0666 & ~CurrentUmask());
    return fd;
}

}  // namespace

bool WavWriter::Open(const std::string& path, int sampleRate, int channels, std::string& error) {
    Close();
    _error.clear();
    _path = path;
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    auto fail = [&](const std::string& why) {
        error = "Could not write WAV file '" + path + "': " + why;
        return false;
    };

    // A device or pipe (/dev/null) is written as it is. A file is made unnamed with its header
    // in it and only then given its name, so the name never holds a file without a header.
    struct stat st {};
    const bool special = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    std::string temporary;
    int fd = special ? ::open(path.c_str(), O_WRONLY | O_CLOEXEC) : OpenUnnamed(path, temporary);
    bool unnamed = !special && fd >= 0 && temporary.empty();
    if (fd < 0 && !special) {
        // A folder we may not add to, holding a file we may write: write it in place.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    }
    if (fd < 0) return fail(std::strerror(errno));
    _file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!_file) {
        if (!temporary.empty()) ::unlink(temporary.c_str());
        return fail(sf_strerror(nullptr));
    }
    sf_command(_file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_command(_file, SFC_UPDATE_HEADER_NOW, nullptr, 0);

    auto giveUp = [&](const std::string& why) {
        sf_close(_file);
        _file = nullptr;
        if (!temporary.empty()) ::unlink(temporary.c_str());
        return fail(why);
    };
    if (unnamed) {
        // A name beside the target first (a link cannot replace a file), then the target's.
        std::string proc = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; temporary.empty() && attempt < 100; ++attempt) {
            std::string candidate =
                path + ".part" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
            if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) ==
                0)
                temporary = candidate;
            else if (errno != EEXIST)
                return giveUp(std::strerror(errno));
        }
        if (temporary.empty()) return giveUp("no free temporary name");
    }
    if (!temporary.empty() && ::rename(temporary.c_str(), path.c_str()) != 0)
        return giveUp(std::strerror(errno));
    _written = 0;
    _channels = channels;
    _capacity = static_cast<size_t>(std::max(sampleRate / 4, 1)) * static_cast<size_t>(channels);
    _buffer.clear();
    _buffer.reserve(_capacity);
    return true;
}

bool WavWriter::Write(const float* frames, int count) {
    if (!_file) return _error.empty();
    if (count <= 0) return true;
    size_t samples = static_cast<size_t>(count) * static_cast<size_t>(_channels);
    while (samples > 0) {
        size_t n = std::min(samples, _capacity - _buffer.size());
        _buffer.insert(_buffer.end(), frames, frames + n);
        frames += n;
        samples -= n;
        _written += static_cast<long long>(n) / _channels;
        if (_buffer.size() == _capacity && !FlushBuffer()) return false;
    }
    return true;
}

void WavWriter::Fail(const std::string& why) {
    if (_error.empty()) _error = "Could not write WAV file '" + _path + "': " + why;
    if (_file) sf_close(_file);
    _file = nullptr;
    _buffer.clear();
}

bool WavWriter::FlushBuffer() {
    if (!_file || _buffer.empty()) return _error.empty();
    errno = 0;
    const sf_count_t frames = static_cast<sf_count_t>(_buffer.size()) / _channels;
    sf_count_t done = sf_writef_float(_file, _buffer.data(), frames);
    _buffer.clear();
    if (done != frames) {
        Fail(errno ? std::strerror(errno) : sf_strerror(_file));
        return false;
    }
    // A run may end by a signal; a header kept current leaves a readable file behind.
    sf_command(_file, SFC_UPDATE_HEADER_NOW, nullptr, 0);
    return true;
}

bool WavWriter::Close() {
    if (!_file) return _error.empty();
    if (!FlushBuffer()) return false;
    int result = sf_close(_file);
    _file = nullptr;
    if (result != 0 && _error.empty())
        _error = "Could not finish WAV file '" + _path + "': " + sf_error_number(result);
    return _error.empty();
}

}  // namespace engine
