#pragma once
// Writes a film: VP9 pictures and Opus sound in a WebM file. The file is written to a new
// temporary file beside it, created exclusively, and renamed over the name only when the film
// is whole; a film that fails or is abandoned leaves nothing behind.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class FilmWriter {
public:
    FilmWriter();
    ~FilmWriter();
    FilmWriter(const FilmWriter&) = delete;
    FilmWriter& operator=(const FilmWriter&) = delete;

    // Starts a film of `width` x `height` pictures (even sides) at `fps`, with stereo sound at
    // `sampleRate`; false with the reason.
    bool Open(const std::string& path, int width, int height, int fps, int sampleRate,
              std::string& error);
    // One picture, RGBA rows top first.
    bool AddFrame(const uint8_t* rgba, std::string& error);
    // Interleaved stereo samples.
    bool AddAudio(const float* samples, int frames, std::string& error);
    // Ends both streams, writes the file's end and gives it its name.
    bool Finish(std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
