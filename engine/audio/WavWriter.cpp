#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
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

// The canonical 44-byte header of 16-bit PCM: RIFF, the format chunk, the data chunk's header.
constexpr size_t HEADER_BYTES = 44;
// The sizes in the header are 32-bit: a file stops short of 4 GB.
constexpr uint64_t MAX_DATA_BYTES = 0xFFFFFFFFull - (HEADER_BYTES - 8);

void Put(unsigned char*& p, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) *p++ = static_cast<unsigned char>(v >> (8 * i));
}

// All of `data` at `offset`; false with errno on failure.
bool WriteAt(int fd, const void* data, size_t n, uint64_t offset) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (n > 0) {
        ssize_t w = ::pwrite(fd, p, n, static_cast<off_t>(offset));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = EIO;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
        offset += static_cast<uint64_t>(w);
    }
    return true;
}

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
    auto fail = [&](const std::string& why) {
        error = "Could not write WAV file '" + path + "': " + why;
        return false;
    };
    if (channels < 1 || channels > 2) return fail("1 or 2 channels are written");
    if (sampleRate < 1) return fail("no sample rate");

    // A device (/dev/null) is written as it is. A file is made unnamed with its header in it
    // and only then given its name, so the name never holds a file without a header.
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
    auto giveUp = [&](const std::string& why) {
        ::close(fd);
        _fd = -1;
        if (!temporary.empty()) ::unlink(temporary.c_str());
        return fail(why);
    };
    // The header is brought up to date in place: a pipe cannot take that.
    if (::lseek(fd, 0, SEEK_CUR) < 0) return giveUp("a WAV file cannot be written to a pipe");
    _fd = fd;
    _channels = channels;
    _sampleRate = sampleRate;
    _dataBytes = 0;
    if (!WriteHeader()) return giveUp(std::strerror(errno));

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
    _capacity = static_cast<size_t>(std::max(sampleRate / 4, 1)) * static_cast<size_t>(channels);
    _buffer.clear();
    _buffer.reserve(_capacity);
    _pcm.resize(_capacity);
    return true;
}

bool WavWriter::Write(const float* frames, int count) {
    if (_fd < 0) return _error.empty();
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
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
    _buffer.clear();
}

int16_t WavWriter::ToPcm16(float v) {
    // As a 32-bit sample (times 2^31, exact for a float), rounded to the nearest, then its top
    // 16 bits: a floor of the 16-bit value, not its nearest step.
    const float scaled = v * 2147483648.0f;
    if (scaled >= 2147483648.0f) return SHRT_MAX;
    if (scaled < -2147483648.0f || std::isnan(scaled)) return SHRT_MIN;
    return static_cast<int16_t>(std::lrintf(scaled) >> 16);
}

void WavWriter::ConvertToPcm16(const float* in, int16_t* out, size_t n) {
    size_t i = 0;
#ifdef __SSE2__
    // Four at a time: the processor's own conversion is the one ToPcm16 describes (nearest,
    // and the lowest value for NaN and below the range); only the top of the range is mended.
    const __m128 scale = _mm_set1_ps(2147483648.0f);
    const __m128i highest = _mm_set1_epi32(0x7FFFFFFF);
    auto four = [&](const float* from) {
        const __m128 x = _mm_mul_ps(_mm_loadu_ps(from), scale);
        const __m128i over = _mm_castps_si128(_mm_cmpge_ps(x, scale));
        const __m128i v =
            _mm_or_si128(_mm_andnot_si128(over, _mm_cvtps_epi32(x)), _mm_and_si128(over, highest));
        return _mm_srai_epi32(v, 16);
    };
    for (; i + 8 <= n; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packs_epi32(four(in + i), four(in + i + 4)));
#endif
    for (; i < n; ++i) out[i] = ToPcm16(in[i]);
}

bool WavWriter::WriteHeader() {
    unsigned char header[HEADER_BYTES];
    unsigned char* p = header;
    const auto blockAlign = static_cast<uint32_t>(_channels * 2);
    std::memcpy(p, "RIFF", 4);
    p += 4;
    Put(p, static_cast<uint32_t>(HEADER_BYTES - 8 + _dataBytes), 4);
    std::memcpy(p, "WAVEfmt ", 8);
    p += 8;
    Put(p, 16, 4);  // the format chunk's size
    Put(p, 1, 2);   // integer PCM
    Put(p, static_cast<uint32_t>(_channels), 2);
    Put(p, static_cast<uint32_t>(_sampleRate), 4);
    Put(p, static_cast<uint32_t>(_sampleRate) * blockAlign, 4);
    Put(p, blockAlign, 2);
    Put(p, 16, 2);
    std::memcpy(p, "data", 4);
    p += 4;
    Put(p, static_cast<uint32_t>(_dataBytes), 4);
    return WriteAt(_fd, header, sizeof header, 0);
}

bool WavWriter::FlushBuffer() {
    if (_fd < 0 || _buffer.empty()) return _error.empty();
    static_assert(std::endian::native == std::endian::little, "samples are written as they lie");
    const size_t n = _buffer.size();
    ConvertToPcm16(_buffer.data(), _pcm.data(), n);
    _buffer.clear();
    const uint64_t bytes = n * sizeof(int16_t);
    if (_dataBytes + bytes > MAX_DATA_BYTES) {
        Fail("the file has reached the 4 GB a WAV file can hold");
        return false;
    }
    // A run may end by a signal; a header kept current leaves a readable file behind.
    if (!WriteAt(_fd, _pcm.data(), static_cast<size_t>(bytes), HEADER_BYTES + _dataBytes)) {
        Fail(std::strerror(errno));
        return false;
    }
    _dataBytes += bytes;
    if (!WriteHeader()) {
        Fail(std::strerror(errno));
        return false;
    }
    return true;
}

bool WavWriter::Close() {
    if (_fd < 0) return _error.empty();
    if (!FlushBuffer()) return false;
    const int result = ::close(_fd);
    _fd = -1;
    if (result != 0 && _error.empty())
        _error = "Could not finish WAV file '" + _path + "': " + std::strerror(errno);
    return _error.empty();
}

}  // namespace engine
