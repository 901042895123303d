#pragma once
// Decodes one video file held in memory: the whole file is read once when it is opened (the
// intermission clips are small), the video packets are kept, the sound is decoded at once to
// interleaved stereo floats at the engine's rate, and pictures are decoded on demand up to a
// requested frame, a bounded number per call, into RGBA. Seeking backwards, or far forwards,
// restarts from the nearest key frame. Built on FFmpeg's libraries; a build without them opens
// nothing and says so.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False when this build decodes no video.
    static bool Available();

    // Reads the container in `bytes`, decodes all of its sound at `audioRate` and the first
    // picture. False with a one-line `error` for a file that is not a video or is damaged.
    bool Open(std::string bytes, int audioRate, std::string& error);
    bool isOpen() const;

    int width() const;
    int height() const;
    double frameRate() const;
    int64_t frameCount() const;
    // Seconds: the last frame's start plus one frame.
    double length() const;
    // Seconds from the start of the video to the start of frame `index`.
    double FrameTime(int64_t index) const;
    // The frame shown at `seconds` (the last one that starts at or before it).
    int64_t FrameAt(double seconds) const;

    // Interleaved stereo at the rate given to Open; empty for a silent video.
    const std::vector<float>& audio() const;

    // Decodes towards frame `index`, at most `budget` pictures (0: no limit); true once the
    // current picture is that frame. Frames past the end read as the last one.
    bool DecodeTo(int64_t index, int budget);
    // The frame whose picture rgba() holds.
    int64_t currentFrame() const;
    // width x height RGBA, rows top to bottom.
    const std::vector<uint8_t>& rgba() const;
    // Pictures decoded since Open (for tests and benchmarks).
    int64_t decodedPictures() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
