// rondo: windowed play, or the headless runner with --headless.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/BrowserLoop.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

using namespace engine;

namespace {

const char* USAGE =
    "usage: rondo [--headless] [--scene NAME | --build-index N] [--seconds S] [--fps F] [--seed N]\n"
    "             [--input FILE] [--wav FILE] [--trace FILE] [--screenshot T:FILE]...\n"
    "             [--data-dir DIR] [--content DIR] [--platform NAME] [--language NAME]\n"
    "             [--wall-clock YYYY-MM-DDTHH:MM:SS]\n"
    "       rondo --help | --version | --list-scenes\n"
    "\n"
    "  --headless        no window and no sound card: fixed frame steps, files out\n"
    "  --scene NAME      start from this scene (default: build index 0)\n"
    "  --build-index N   start from the scene with this build index\n"
    "  --seconds S       headless: run S seconds of game time (default 10)\n"
    "  --fps F           headless: frames per second (default 60)\n"
    "  --seed N          seed of the random source (default 0)\n"
    "  --input FILE      headless: scripted input events (JSON list)\n"
    "  --wav FILE        write the mixed audio as a WAV file\n"
    "  --trace FILE      write game events as JSON lines\n"
    "  --screenshot T:FILE  headless: save a PNG of the frame at T seconds (repeatable)\n"
    "  --data-dir DIR    persistent data folder (default $XDG_DATA_HOME/rondo)\n"
    "  --content DIR     content folder (default: the one built with)\n"
    "  --platform NAME   editor, iphone, android or other (default other)\n"
    "  --language NAME   device language, e.g. German (default: from the environment)\n"
    "  --wall-clock T    headless: the wall clock at start (default 2026-01-01T12:00:00)\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "rondo: %s\n", message.c_str());
    return 2;
}

bool ParseDouble(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == 0 && !s.empty() && std::isfinite(out);
}

bool ParseInt(const std::string& s, long long& out) {
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return end && *end == 0 && !s.empty();
}

std::string DefaultContentDir() {
    // Next to the binary first (an installed game), then the source tree it was built from.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "content";
        if (std::filesystem::exists(beside / "build.json")) return beside.string();
    }
    return RONDO_SOURCE_CONTENT;
}

}  // namespace

int main(int argc, char** argv) {
    EngineOptions options;
    options.headless = false;
    std::string sceneName;
    long long buildIndex = -1;
    double seconds = 10;
    bool listScenes = false;
    std::vector<std::string> usedOptions;

    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("rondo %s\n", RONDO_VERSION);
            return 0;
        } else if (a == "--list-scenes") {
            listScenes = true;
        } else if (a == "--headless") {
            options.headless = true;
        } else if (a == "--scene") {
            if (!value(sceneName)) return Fail("--scene needs a scene name");
        } else if (a == "--build-index") {
            if (!value(v) || !ParseInt(v, buildIndex) || buildIndex < 0) return Fail("--build-index needs a number >= 0");
        } else if (a == "--seconds") {
            if (!value(v) || !ParseDouble(v, seconds) || seconds < 0) return Fail("--seconds needs a number >= 0");
        } else if (a == "--fps") {
            if (!value(v) || !ParseDouble(v, options.fps) || options.fps < 1 || options.fps > 1000)
                return Fail("--fps needs a number from 1 to 1000");
        } else if (a == "--seed") {
            long long s;
            if (!value(v) || !ParseInt(v, s)) return Fail("--seed needs a whole number");
            options.seed = static_cast<uint32_t>(s);
        } else if (a == "--input") {
            if (!value(options.inputFile)) return Fail("--input needs a file");
            usedOptions.push_back(a);
        } else if (a == "--wav") {
            if (!value(options.wavFile)) return Fail("--wav needs a file");
            usedOptions.push_back(a);
        } else if (a == "--trace") {
            if (!value(options.traceFile)) return Fail("--trace needs a file");
        } else if (a == "--screenshot") {
            if (!value(v)) return Fail("--screenshot needs T:FILE");
            size_t colon = v.find(':');
            ScreenshotRequest r;
            if (colon == std::string::npos || !ParseDouble(v.substr(0, colon), r.time) || colon + 1 >= v.size())
                return Fail("--screenshot needs T:FILE, e.g. 2.5:shot.png");
            r.file = v.substr(colon + 1);
            options.screenshots.push_back(r);
            usedOptions.push_back(a);
        } else if (a == "--data-dir") {
            if (!value(options.dataDir)) return Fail("--data-dir needs a folder");
        } else if (a == "--content") {
            if (!value(options.contentDir)) return Fail("--content needs a folder");
        } else if (a == "--platform") {
            if (!value(v) || !TryParseRuntimePlatform(v, options.platform))
                return Fail("--platform needs editor, iphone, android or other");
        } else if (a == "--language") {
            SystemLanguage l;
            if (!value(v) || !TryParseSystemLanguage(v, l)) return Fail("--language needs a language name such as English or German");
            options.language = l;
        } else if (a == "--wall-clock") {
            DateTime t;
            if (!value(v) || !DateTime::TryParseIso(v, t)) return Fail("--wall-clock needs YYYY-MM-DDTHH:MM:SS");
            options.wallClock = t;
        } else {
            return Fail("unknown argument '" + a + "' (see --help)");
        }
    }
    if (!sceneName.empty() && buildIndex >= 0) return Fail("give --scene or --build-index, not both");
    if (listScenes) options.headless = true;  // listing needs no window or sound device
    if (options.contentDir.empty()) options.contentDir = DefaultContentDir();
    if (!std::filesystem::is_directory(options.contentDir))
        return Fail("content folder '" + options.contentDir + "' does not exist");

    // Errors while the engine starts and the first scene loads (bad content, an unreadable
    // input script) are fatal: one clear line and exit code 2. The log is held back meanwhile so
    // that the error is not printed twice.
    std::vector<std::pair<LogType, std::string>> held;
    auto holding = Debug::logMessageReceived().Subscribe(
        [&](const std::string& text, const std::string&, LogType type) { held.push_back({type, text}); });
    Debug::SetQuiet(true);
    auto firstError = [&]() -> const std::string* {
        for (auto& [type, text] : held)
            if (type == LogType::Error || type == LogType::Exception) return &text;
        return nullptr;
    };

    Engine engine(options);
    std::string error;
    if (!engine.Initialize(error)) return Fail(error);
    for (auto& o : usedOptions)
        if (!engine.IsOptionClaimed(o)) return Fail(o + " is not supported by this build yet");
    if (const std::string* e = firstError()) return Fail(*e);

    if (listScenes) {
        for (int i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i) {
            auto* s = SceneManager::GetBuildScene(i);
            std::printf("%d\t%s\t%s\n", i, s->name.c_str(), s->path.c_str());
        }
        return 0;
    }

    if (SceneManager::sceneCountInBuildSettings() == 0) return Fail("the build list has no scenes");
    int start = buildIndex >= 0 ? static_cast<int>(buildIndex) : 0;
    if (!sceneName.empty()) {
        start = SceneManager::GetBuildIndexByName(sceneName);
        if (start < 0) return Fail("no scene named '" + sceneName + "' in the build list (see --list-scenes)");
    }
    if (start >= SceneManager::sceneCountInBuildSettings()) return Fail("no scene with build index " + std::to_string(start));

    Scene first = SceneManager::LoadScene(start, LoadSceneMode::Additive);
    Debug::SetQuiet(false);
    holding.Unsubscribe();
    if (const std::string* e = firstError()) return Fail(*e);
    if (!first.IsValid()) return Fail("could not load the first scene");
    for (auto& [type, text] : held) std::fprintf(stderr, "%s%s\n", type == LogType::Warning ? "Warning: " : "", text.c_str());

    if (options.headless) {
        auto frames = static_cast<long long>(std::llround(seconds * options.fps));
        engine.RunFrames(frames);
        return 0;
    }

#ifdef __EMSCRIPTEN__
    RunBrowserLoop(engine);  // the browser calls the frames from here on
    return 0;
#endif
    // Windowed: real time. The drawing system paces frames to the display when present.
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!Application::quitRequested()) {
        auto now = clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        engine.Frame(dt);
        if (!engine.IsOptionClaimed("--window")) std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return 0;
}
