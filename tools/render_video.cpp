// render_video: renders the game's intermission videos from tools/recipes/videos.json. Each
// recipe names a clip scene in the content folder; the engine plays it headless at the
// recipe's frame rate and size, one PNG per frame and the mixed sound as WAV, and the ffmpeg
// command-line tool encodes them to a small VP9 + Opus WebM in the content folder. The frame at
// `stillTime` is kept as the scene's still background (shown when a video cannot play). Run by
// hand from the repository root; the build only uses its output.
//
//   render_video [--recipes FILE] [--content DIR] [--only NAME] [--ffmpeg PATH] [--keep DIR]

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunCommand.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

struct Recipe {
    std::string name, scene, out, still;
    double seconds = 6, stillTime = 0;
    double loopStart = -1;  // seconds; key frames fall on it
    int fps = 30, width = 480, height = 270, crf = 40;
    std::string audioBitrate = "40k";
};

bool ReadRecipes(const fs::path& file, std::vector<Recipe>& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot read";
        return false;
    }
    Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("videos") || !j["videos"].is_array()) {
        error = file.string() + ": expected {\"videos\": [...]}";
        return false;
    }
    for (const Json& v : j["videos"]) {
        Recipe r;
        r.name = v.value("name", "");
        r.scene = v.value("scene", "");
        r.out = v.value("out", "");
        r.still = v.value("still", "");
        r.seconds = v.value("seconds", r.seconds);
        r.stillTime = v.value("stillTime", r.stillTime);
        r.loopStart = v.value("loopStart", r.loopStart);
        r.fps = v.value("fps", r.fps);
        r.width = v.value("width", r.width);
        r.height = v.value("height", r.height);
        r.crf = v.value("crf", r.crf);
        r.audioBitrate = v.value("audioBitrate", r.audioBitrate);
        if (r.name.empty() || r.scene.empty() || r.out.empty() || r.fps < 1 || r.fps > 120 ||
            r.seconds <= 0 || r.seconds > 60 || r.width < 16 || r.height < 16 || r.width > 1920 ||
            r.height > 1080) {
            error = file.string() + ": video '" + r.name +
                    "' needs a name, scene, out, 1..120 fps, "
                    "0..60 s and a size from 16x16 to 1920x1080";
            return false;
        }
        out.push_back(r);
    }
    return true;
}

// Plays the clip scene headless: frame%04d.png for every frame and audio.wav.
bool RenderFrames(const Recipe& r, const fs::path& content, const fs::path& work, int& frames) {
    frames = static_cast<int>(std::lround(r.seconds * r.fps));
    engine::EngineOptions o;
    o.headless = true;
    o.contentDir = content.string();
    o.dataDir = (work / "data").string();
    o.fps = r.fps;
    o.screenWidth = r.width;
    o.screenHeight = r.height;
    o.wavFile = (work / "audio.wav").string();
    for (int i = 0; i < frames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame%04d.png", i);
        // Frame i is the picture after i + 1 steps: the first frame already moved once.
        o.screenshots.push_back({static_cast<double>(i + 1) / r.fps, (work / name).string()});
    }
    engine::Engine e(o);
    std::string error;
    if (!e.Initialize(error)) {
        std::fprintf(stderr, "%s: %s\n", r.name.c_str(), error.c_str());
        return false;
    }
    engine::Scene scene = engine::SceneManager::LoadSceneFromPath(r.scene);
    if (!scene.IsValid()) {
        std::fprintf(stderr, "%s: cannot load the clip scene '%s'\n", r.name.c_str(),
                     r.scene.c_str());
        return false;
    }
    e.RunFrames(frames);
    e.Shutdown();
    if (!e.outputError().empty()) {
        std::fprintf(stderr, "%s: %s\n", r.name.c_str(), e.outputError().c_str());
        return false;
    }
    return true;
}

// Frames between key frames: the loop's start frame when it has one (so that the jump back lands
// on a key frame), else one second.
int KeyInterval(const Recipe& r) {
    int start = static_cast<int>(std::lround(r.loopStart * r.fps));
    return start >= 1 ? start : r.fps;
}

bool Encode(const Recipe& r, const std::string& ffmpeg, const fs::path& work, const fs::path& out) {
    // VP9 at constant quality with key frames on the loop's start (a jump decodes from the key
    // frame before its target), Opus sound; bit-exact so that a re-render gives the same file.
    std::vector<std::string> args = {ffmpeg,       "-v",
                                     "error",      "-y",
                                     "-framerate", std::to_string(r.fps),
                                     "-i",         (work / "frame%04d.png").string(),
                                     "-i",         (work / "audio.wav").string(),
                                     "-c:v",       "libvpx-vp9",
                                     "-pix_fmt",   "yuv420p",
                                     "-crf",       std::to_string(r.crf),
                                     "-b:v",       "0",
                                     "-g",         std::to_string(KeyInterval(r)),
                                     "-deadline",  "good",
                                     "-cpu-used",  "2",
                                     "-threads",   "1",
                                     "-c:a",       "libopus",
                                     "-b:a",       r.audioBitrate,
                                     "-ac",        "2",
                                     "-shortest",  "-fflags",
                                     "+bitexact",  "-flags:v",
                                     "+bitexact",  "-flags:a",
                                     "+bitexact",  out.string()};
    return RunCommand(args);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path recipes = "tools/recipes/videos.json", content = "content";
    std::string only, ffmpeg = "ffmpeg", keep;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& to) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "render_video: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            to = argv[++i];
        };
        std::string v;
        if (a == "--recipes")
            value(v), recipes = v;
        else if (a == "--content")
            value(v), content = v;
        else if (a == "--only")
            value(only);
        else if (a == "--ffmpeg")
            value(ffmpeg);
        else if (a == "--keep")
            value(keep);
        else {
            std::fprintf(stderr,
                         "usage: render_video [--recipes FILE] [--content DIR] [--only NAME] "
                         "[--ffmpeg PATH] "
                         "[--keep DIR]\n");
            return a == "--help" || a == "-h" ? 0 : 2;
        }
    }
    std::vector<Recipe> list;
    std::string error;
    if (!ReadRecipes(recipes, list, error)) {
        std::fprintf(stderr, "render_video: %s\n", error.c_str());
        return 1;
    }
    int failed = 0;
    for (const Recipe& r : list) {
        if (!only.empty() && r.name != only) continue;
        fs::path work = keep.empty() ? fs::temp_directory_path() / ("render_video-" + r.name)
                                     : fs::path(keep) / r.name;
        fs::remove_all(work);
        fs::create_directories(work);
        int frames = 0;
        std::printf("%s: rendering %s, %g s at %d fps, %dx%d\n", r.name.c_str(), r.scene.c_str(),
                    r.seconds, r.fps, r.width, r.height);
        std::fflush(stdout);
        if (!RenderFrames(r, content, work, frames)) {
            ++failed;
            continue;
        }
        fs::path out = content / r.out;
        fs::create_directories(out.parent_path());
        if (!Encode(r, ffmpeg, work, out)) {
            std::fprintf(stderr, "%s: ffmpeg failed (is it installed with libvpx and libopus?)\n",
                         r.name.c_str());
            ++failed;
            continue;
        }
        if (!r.still.empty()) {
            int at = std::min(frames - 1, static_cast<int>(std::lround(r.stillTime * r.fps)));
            char name[32];
            std::snprintf(name, sizeof name, "frame%04d.png", at);
            fs::copy_file(work / name, content / r.still, fs::copy_options::overwrite_existing);
        }
        std::printf("%s: %d frames -> %s (%ju bytes)\n", r.name.c_str(), frames,
                    out.string().c_str(), static_cast<uintmax_t>(fs::file_size(out)));
        if (keep.empty()) fs::remove_all(work);
    }
    return failed == 0 ? 0 : 1;
}
