/*
 * Stores decoded clips in one binary file and serves them from a read-only memory mapping. Write
 * lays out the header, index and aligned samples in memory, then replaces the file in one call.
 * Open maps a file and lets ReadIndex check it against the same layout, turning records into
 * entries whose sample pointers lead into the mapping. Find hashes a source file's bytes just as
 * Write did, so the two sides must share HashBytes, the struct layouts and the version.
 */
#include "engine/audio/ClipCache.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/OutputFile.h"

namespace engine {

namespace {

// The layout: a header, `count` index records, then each clip's float samples at its offset.
constexpr char MAGIC[8] = {'R', 'O', 'N', 'D', 'O', 'P', 'C', 'M'};
constexpr uint32_t VERSION = 1;
constexpr uint32_t MAX_ENTRIES = 1u << 16;
constexpr size_t ALIGNMENT = 64;
// Bounds a clip's claim before any arithmetic on it (as AudioClip bounds a file's).
constexpr int MIN_RATE = 8000, MAX_RATE = 384000, MAX_CHANNELS = 2;
// Counts samples over all channels, so a stereo clip may have at most 2^25 frames.
constexpr uint64_t MAX_SAMPLES = uint64_t{1} << 26;
constexpr uint64_t MAX_CACHE_BYTES = uint64_t{4} << 30;

struct Header {
    char magic[8];
    uint32_t version;
    uint32_t count;
    uint64_t fileBytes;
};
struct Record {
    uint64_t sourceHash, sourceBytes, offset, frames;
    uint32_t channels, fileRate, rate, unused;
};
// Both structs are copied to and from the file as raw bytes, so their sizes are part of the
// format; a change to either needs a new VERSION.
static_assert(sizeof(Header) == 24 && sizeof(Record) == 48);

// Rounds up to a multiple of 64: 72 becomes 128, and 128 stays 128.
size_t AlignUp(size_t n) {
    return (n + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT;
}

// Why `r` cannot be a clip of a cache of `fileBytes` bytes whose index ends at `indexEnd`, or
// nullptr.
const char* RecordProblem(const Record& r, uint64_t indexEnd, uint64_t fileBytes) {
    if (r.channels < 1 || r.channels > MAX_CHANNELS) return "a clip has an unreadable layout";
    if (r.rate < MIN_RATE || r.rate > MAX_RATE || r.fileRate < MIN_RATE || r.fileRate > MAX_RATE)
        return "a clip has an unreadable rate";
    // Dividing the limit instead of multiplying the claim keeps a huge frame count from
    // overflowing; the byte product below relies on this bound.
    if (r.frames < 1 || r.frames > MAX_SAMPLES / r.channels)
        return "a clip has no or too many frames";
    // The offset is compared with the file size before the subtraction, which would otherwise wrap
    // around. The alignment also makes the mapped bytes readable as floats.
    if (r.offset % ALIGNMENT != 0 || r.offset < indexEnd || r.offset > fileBytes ||
        r.frames * r.channels * sizeof(float) > fileBytes - r.offset)
        return "a clip lies outside the file";
    return nullptr;
}

}  // namespace

ClipCache::~ClipCache() {
    // Every Entry's samples pointer dies here, so whoever plays from an entry must keep the cache
    // alive.
    if (_map) ::munmap(const_cast<unsigned char*>(_map), _bytes);
}

uint64_t ClipCache::HashBytes(std::string_view bytes) {
    // Eight bytes a step, each word mixed in by a multiply and a shift.
    constexpr uint64_t K = 0x9E3779B97F4A7C15ull;
    // The size goes into the seed, so inputs that differ only in trailing zero bytes start from
    // different states although the tail is padded with zeros.
    uint64_t h = 0xCBF29CE484222325ull ^ (bytes.size() * K);
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        h = (h ^ w) * K;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    if (i < bytes.size()) std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    h = (h ^ tail) * K;
    return h ^ (h >> 32);
}

std::shared_ptr<const ClipCache> ClipCache::Open(const std::string& path, std::string& error) {
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer; the regular-file test
    // then turns it away.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<uint64_t>(st.st_size) > MAX_CACHE_BYTES) {
        ::close(fd);
        error = "not a regular file of at most 4 GB";
        return nullptr;
    }
    std::shared_ptr<ClipCache> cache(new ClipCache);
    cache->_bytes = static_cast<size_t>(st.st_size);
    if (cache->_bytes >= sizeof(Header)) {
        void* map = ::mmap(nullptr, cache->_bytes, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) cache->_map = static_cast<const unsigned char*>(map);
    }
    ::close(fd);
    if (!cache->_map) {
        error = cache->_bytes < sizeof(Header) ? "too short" : std::strerror(errno);
        return nullptr;
    }
    // On failure the shared pointer's destructor unmaps the file.
    if (!cache->ReadIndex(error)) return nullptr;
    return cache;
}

bool ClipCache::ReadIndex(std::string& error) {
    Header h;
    std::memcpy(&h, _map, sizeof h);
    if (std::memcmp(h.magic, MAGIC, sizeof MAGIC) != 0 || h.version != VERSION) {
        error = "not a clip cache of this version";
        return false;
    }
    if (h.fileBytes != _bytes) {
        error = "cut short or grown (" + std::to_string(_bytes) + " bytes, " +
                std::to_string(h.fileBytes) + " written)";
        return false;
    }
    // Computed in 64 bits, so even the largest 32-bit count cannot wrap before it is checked.
    const uint64_t indexEnd = sizeof(Header) + uint64_t{h.count} * sizeof(Record);
    if (h.count > MAX_ENTRIES || indexEnd > _bytes) {
        error = "its index does not fit in the file";
        return false;
    }
    _entries.reserve(h.count);
    for (uint32_t i = 0; i < h.count; ++i) {
        Record r;
        std::memcpy(&r, _map + sizeof(Header) + i * sizeof(Record), sizeof r);
        // One bad record rejects the whole cache. Past this check the narrowing casts below keep
        // their values.
        if (const char* problem = RecordProblem(r, indexEnd, _bytes)) {
            error = problem;
            return false;
        }
        _entries.push_back({r.sourceHash, r.sourceBytes, static_cast<int>(r.channels),
                            static_cast<int>(r.fileRate), static_cast<int>(r.rate),
                            static_cast<int64_t>(r.frames),
                            reinterpret_cast<const float*>(_map + r.offset)});
    }
    return true;
}

const ClipCache::Entry* ClipCache::Find(std::string_view source, int rate) const {
    const uint64_t hash = HashBytes(source);
    // The first match wins. The same source may be stored once per rate, so the rate is part of
    // the key.
    for (const Entry& e : _entries)
        if (e.sourceHash == hash && e.sourceBytes == source.size() && e.rate == rate) return &e;
    return nullptr;
}

bool ClipCache::Write(const std::string& path, const std::vector<Clip>& clips, std::string& error) {
    Header h{};
    std::memcpy(h.magic, MAGIC, sizeof MAGIC);
    h.version = VERSION;
    h.count = static_cast<uint32_t>(clips.size());
    std::vector<Record> index;
    // One mono clip of 100 samples: the index ends at 72, the samples start at 128 and end at 528,
    // and the file is 576 bytes.
    size_t end = AlignUp(sizeof(Header) + clips.size() * sizeof(Record));
    for (const Clip& c : clips) {
        const uint64_t frames = c.samples.size() / static_cast<size_t>(c.channels);
        index.push_back({HashBytes(c.source), c.source.size(), end, frames,
                         static_cast<uint32_t>(c.channels), static_cast<uint32_t>(c.fileRate),
                         static_cast<uint32_t>(c.rate), 0});
        end = AlignUp(end + c.samples.size() * sizeof(float));
    }
    h.fileBytes = end;
    std::string bytes(end, '\0');
    std::memcpy(bytes.data(), &h, sizeof h);
    std::memcpy(bytes.data() + sizeof h, index.data(), index.size() * sizeof(Record));
    for (size_t i = 0; i < clips.size(); ++i)
        std::memcpy(bytes.data() + index[i].offset, clips[i].samples.data(),
                    clips[i].samples.size() * sizeof(float));
    error = ReplaceFileContent(path, bytes, false);
    return error.empty();
}

}  // namespace engine
