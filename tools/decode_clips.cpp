// decode_clips: decodes every clip of a content folder (.ogg, .wav) as the game's mixer plays it
// and writes them all to one decoded clip cache (engine/audio/ClipCache.h), which the game maps
// at start-up instead of decoding. The build runs it whenever a clip changes.
//
//   decode_clips CONTENT_DIR OUT_FILE

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/ClipCache.h"
#include "engine/core/InputFile.h"
#include "engine/core/ProjectSettings.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// The rate the game's mixer runs at for this content (the project's setting, as the mixer
// corrects it).
int MixerRate(const fs::path& content) {
    ProjectSettings settings;
    std::string error;
    if (!settings.Load((content / "project.json").string(), error))
        std::fprintf(stderr, "decode_clips: %s (the default rate is used)\n", error.c_str());
    AudioEngineSettings mix;
    mix.sampleRate = settings.audio.sampleRate;
    return AudioEngine(mix).sampleRate();
}

std::vector<fs::path> ClipFiles(const fs::path& content) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(content)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".ogg" || ext == ".wav")) files.push_back(entry);
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: decode_clips CONTENT_DIR OUT_FILE\n");
        return 2;
    }
    const fs::path content = argv[1];
    const int rate = MixerRate(content);
    std::vector<ClipCache::Clip> clips;
    size_t bytes = 0;
    for (const fs::path& file : ClipFiles(content)) {
        std::string error;
        ClipCache::Clip c;
        auto clip = AudioClip::LoadFile(file.string(), rate, error);
        if (!clip || !ReadInputFile(file.string(), c.source, error) || clip->samples() == 0) {
            std::fprintf(stderr, "decode_clips: %s left out: %s\n", file.c_str(),
                         error.empty() ? "no frames" : error.c_str());
            continue;
        }
        c.channels = clip->channels();
        c.fileRate = clip->fileRate();
        c.rate = clip->frequency();
        c.samples.assign(clip->data(), clip->data() + clip->samples() * clip->channels());
        bytes += c.samples.size() * sizeof(float);
        clips.push_back(std::move(c));
    }
    std::string error;
    if (!ClipCache::Write(argv[2], clips, error)) {
        std::fprintf(stderr, "decode_clips: %s\n", error.c_str());
        return 1;
    }
    std::printf("decode_clips: %zu clips at %d Hz, %.1f MB, in %s\n", clips.size(), rate,
                static_cast<double>(bytes) / 1e6, argv[2]);
    return 0;
}
