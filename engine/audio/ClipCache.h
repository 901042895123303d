#pragma once
// Decoded clips built with the content (tools/decode_clips): each clip's frames as the mixer
// plays them, found by the hash and size of the file they were decoded from, all in one file
// mapped into memory once. Start-up reads the samples in place instead of decoding Ogg Vorbis.
//
// The file is never trusted: its header and index are size-checked when it opens (a file that
// fails is not used at all), and a clip's samples are checked when the clip is first used
// (AudioClip decodes its own file instead when they are not all numbers). A clip whose file has
// changed since the cache was built is simply not found in it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ClipCache {
public:
    // One decoded clip: `frames` frames of `channels` interleaved samples at `rate`, decoded from
    // a file at `fileRate`.
    struct Entry {
        uint64_t sourceHash = 0, sourceBytes = 0;
        int channels = 0, fileRate = 0, rate = 0;
        int64_t frames = 0;
        const float* samples = nullptr;  // inside the mapping
    };
    // A clip to write: the bytes of its file and its decoded samples.
    struct Clip {
        std::string source;
        int channels = 0, fileRate = 0, rate = 0;
        std::vector<float> samples;
    };

    ~ClipCache();
    ClipCache(const ClipCache&) = delete;
    ClipCache& operator=(const ClipCache&) = delete;

    // Maps the cache at `path`; null with the reason in `error` when it is missing or not a
    // whole, well-formed cache.
    static std::shared_ptr<const ClipCache> Open(const std::string& path, std::string& error);
    // Writes `clips` to `path` (through a new file renamed over it, so a game that has the old
    // cache mapped keeps reading it); false with `error` naming the file.
    static bool Write(const std::string& path, const std::vector<Clip>& clips, std::string& error);

    // The clip decoded from a file holding `source` for the mixer at `rate`, or null.
    const Entry* Find(std::string_view source, int rate) const;
    size_t size() const { return _entries.size(); }

    // The key of a source file's bytes (64-bit, stable across runs and machines of one byte
    // order).
    static uint64_t HashBytes(std::string_view bytes);

private:
    ClipCache() = default;
    bool ReadIndex(std::string& error);

    const unsigned char* _map = nullptr;
    size_t _bytes = 0;
    std::vector<Entry> _entries;
};

}  // namespace engine
