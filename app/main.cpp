// rondo: windowed play, or the headless runner with --headless.

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "BrowserLoop.h"
#include "Editor/SharedLevel.h"
#include "Game/Balls/EmitterManager.h"
#include "Game/Progress/Totem.h"
#include "SceneManagement/SceneExtensions.h"
#include "UI/FilmExport.h"
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/video/FilmSystem.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The longest headless run: longer ones are surely a typing slip and would run for hours.
constexpr double MAX_SECONDS = 3600;

// Everything the command line sets.
struct CommandLine {
    EngineOptions options;
    std::string sceneName;
    long long buildIndex = -1;
    double seconds = 10;
    std::string playCode;
    std::string filmLevel;
    bool authorSolve = false;
    bool sizeGiven = false, secondsGiven = false;
    bool listScenes = false;
    std::vector<std::string> usedOptions;  // options an installed module must implement
    bool exitNow = false;                  // --help and --version are done once printed
};

// An option reads its value (empty for a flag) and returns "" or the error message.
struct Option {
    const char* name;
    const char* value;  // shown in --help; nullptr: a flag
    const char* help;
    std::function<std::string(CommandLine&, const std::string&)> apply;
};

// The length of the valid UTF-8 sequence at `i`, or 0.
size_t Utf8Length(const std::string& text, size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size() || (n == 2 && c < 0xc2)) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return 0;
    return n;
}

// One line, whatever the text holds: control characters (a newline in a file name) are shown
// escaped, bytes that are not UTF-8 (a file name in another encoding) as '?', and a text
// longer than a line's worth (a path longer than the system allows) is cut.
std::string OneLine(const std::string& text) {
    constexpr size_t MAX_SHOWN = 1000;
    std::string out;
    out.reserve(std::min(text.size(), MAX_SHOWN + 3));
    for (size_t i = 0; i < text.size() && out.size() < MAX_SHOWN;) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = Utf8Length(text, i);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (n == 0 || c < 0x20 || c == 0x7f)
            out += '?';
        else
            out.append(text, i, n);
        i += n == 0 ? 1 : n;
    }
    if (out.size() >= MAX_SHOWN) out += "...";
    return out;
}

int Fail(const std::string& message, int code = 2) {
    std::fprintf(stderr, "rondo: %s\n", OneLine(message).c_str());
    return code;
}

// The whole text is a finite number from lo to hi (no leading blanks, no trailing text).
bool ParseNumber(const std::string& s, double lo, double hi, double& out) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (!end || *end != 0 || errno == ERANGE || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

// The whole text is a whole number from lo to hi, without overflow.
bool ParseWhole(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (!end || *end != 0 || errno == ERANGE || v < lo || v > hi) return false;
    out = v;
    return true;
}

// An option with a value: `set` stores it; empty values are refused with `need`.
Option Valued(const char* name, const char* value, const char* help, const char* need,
              std::function<bool(CommandLine&, const std::string&)> set) {
    return {name, value, help,
            [name, need, set = std::move(set)](CommandLine& c, const std::string& v) {
                if (v.empty() || !set(c, v)) return std::string(name) + " needs " + need;
                return std::string();
            }};
}

Option Text(const char* name, const char* value, const char* help, const char* need,
            std::string EngineOptions::*field, bool claimed = false) {
    return Valued(name, value, help, need,
                  [name, field, claimed](CommandLine& c, const std::string& v) {
                      c.options.*field = v;
                      if (claimed) c.usedOptions.push_back(name);
                      return true;
                  });
}

void PrintUsage(const std::vector<Option>& table);

const std::vector<Option>& OptionTable() {
    static const std::vector<Option> table = {
        {"--help", nullptr, "this text",
         [](CommandLine& c, const std::string&) {
             PrintUsage(OptionTable());
             c.exitNow = true;
             return std::string();
         }},
        {"--version", nullptr, "the version",
         [](CommandLine& c, const std::string&) {
             std::printf("rondo %s\n", RONDO_VERSION);
             c.exitNow = true;
             return std::string();
         }},
        {"--list-scenes", nullptr,
         "list the build list's scenes (index, name, path, level or intermission number) and exit",
         [](CommandLine& c, const std::string&) {
             c.listScenes = true;
             return std::string();
         }},
        {"--no-quit", nullptr,
         "as in a browser page, which cannot close itself: Quit goes back to "
         "the title",
         [](CommandLine& c, const std::string&) {
             c.options.canQuit = false;
             return std::string();
         }},
        {"--headless", nullptr, "no window and no sound card: fixed frame steps, files out",
         [](CommandLine& c, const std::string&) {
             c.options.headless = true;
             return std::string();
         }},
        Valued("--scene", "NAME",
               "open this scene beside the game's start-up, as an editor does (also a scene "
               "outside the build list, from scenes/NAME.scene.json)",
               "a scene name",
               [](CommandLine& c, const std::string& v) {
                   c.sceneName = v;
                   return true;
               }),
        Valued("--build-index", "N", "the same as --scene with the name of this build index",
               "a whole number from 0 to 2147483647",
               [](CommandLine& c, const std::string& v) {
                   return ParseWhole(v, 0, 2147483647, c.buildIndex);
               }),
        Valued("--play-code", "CODE", "open the level of a share code (see docs/editor.md)",
               "a share code",
               [](CommandLine& c, const std::string& v) {
                   c.playCode = v;
                   return true;
               }),
        Valued("--export-film", "LEVEL",
               "headless, with --input and --out: write the solve of this level as a WebM film "
               "(VP9 and Opus, 1920x1080 at 60 fps unless --window-size and --fps say otherwise) "
               "from the start to the solved moment and two bars more",
               "a level's scene name",
               [](CommandLine& c, const std::string& v) {
                   c.filmLevel = v;
                   return true;
               }),
        Text("--out", "FILE", "the film of --export-film", "a file", &EngineOptions::filmFile),
        {"--progress", nullptr,
         "with --export-film: print \"film N s\" on stdout for each second of film written",
         [](CommandLine& c, const std::string&) {
             c.options.filmProgress = true;
             return std::string();
         }},
        {"--author-solve", nullptr, "with --play-code: play the solve its author stored in it",
         [](CommandLine& c, const std::string&) {
             c.authorSolve = true;
             return std::string();
         }},
        Valued("--seconds", "S", "headless: run S seconds of game time (default 10, at most 3600)",
               "a number of seconds from 0 to 3600",
               [](CommandLine& c, const std::string& v) {
                   c.secondsGiven = true;
                   return ParseNumber(v, 0, MAX_SECONDS, c.seconds);
               }),
        Valued("--fps", "F", "headless: frames per second (default 60)", "a number from 1 to 1000",
               [](CommandLine& c, const std::string& v) {
                   return ParseNumber(v, 1, 1000, c.options.fps);
               }),
        Valued("--window-size", "WxH",
               "the window's first size; headless, the frame's size (default 1280x720)",
               "a size such as 1280x720 or 390x844 (each side from 64 to 8192)",
               [](CommandLine& c, const std::string& v) {
                   size_t x = v.find('x');
                   long long w = 0, h = 0;
                   if (x == std::string::npos || !ParseWhole(v.substr(0, x), 64, 8192, w) ||
                       !ParseWhole(v.substr(x + 1), 64, 8192, h))
                       return false;
                   c.sizeGiven = true;
                   c.options.screenWidth = static_cast<int>(w);
                   c.options.screenHeight = static_cast<int>(h);
                   return true;
               }),
        Valued("--seed", "N", "seed of the random source (default 0)",
               "a whole number from 0 to 4294967295",
               [](CommandLine& c, const std::string& v) {
                   long long s = 0;
                   if (!ParseWhole(v, 0, 4294967295LL, s)) return false;
                   c.options.seed = static_cast<uint32_t>(s);
                   return true;
               }),
        Text("--input", "FILE", "headless: scripted input events (JSON list)", "a file",
             &EngineOptions::inputFile, true),
        Text("--wav", "FILE", "write the mixed audio as a WAV file", "a file",
             &EngineOptions::wavFile, true),
        Text("--trace", "FILE", "write game events as JSON lines", "a file",
             &EngineOptions::traceFile),
        Valued("--screenshot", "T:FILE",
               "headless: save a PNG of the frame at T seconds (repeatable)",
               "T:FILE, e.g. 2.5:shot.png",
               [](CommandLine& c, const std::string& v) {
                   size_t colon = v.find(':');
                   ScreenshotRequest r;
                   if (colon == std::string::npos || colon + 1 >= v.size() ||
                       !ParseNumber(v.substr(0, colon), 0, MAX_SECONDS, r.time))
                       return false;
                   r.file = v.substr(colon + 1);
                   c.options.screenshots.push_back(r);
                   c.usedOptions.push_back("--screenshot");
                   return true;
               }),
        Text("--data-dir", "DIR", "persistent data folder (default $XDG_DATA_HOME/rondo)",
             "a folder", &EngineOptions::dataDir),
        Text("--content", "DIR", "content folder (default: the one built with)", "a folder",
             &EngineOptions::contentDir),
        Valued("--platform", "NAME", "editor, iphone, android or other (default other)",
               "editor, iphone, android or other",
               [](CommandLine& c, const std::string& v) {
                   return TryParseRuntimePlatform(v, c.options.platform);
               }),
        Valued("--language", "NAME", "device language, e.g. German (default: from the environment)",
               "a language name such as English or German",
               [](CommandLine& c, const std::string& v) {
                   SystemLanguage l;
                   if (!TryParseSystemLanguage(v, l)) return false;
                   c.options.language = l;
                   return true;
               }),
        Valued("--wall-clock", "T",
               "headless: the wall clock at start (default 2026-01-01T12:00:00)",
               "a date and time YYYY-MM-DDTHH:MM:SS that exists",
               [](CommandLine& c, const std::string& v) {
                   DateTime t;
                   if (!DateTime::TryParseIso(v, t)) return false;
                   c.options.wallClock = t;
                   return true;
               }),
    };
    return table;
}

void PrintUsage(const std::vector<Option>& table) {
    std::string synopsis = "usage: rondo";
    std::string line = synopsis;
    for (const Option& o : table) {
        std::string word =
            std::string("[") + o.name + (o.value ? std::string(" ") + o.value : "") + "]";
        if (line.size() + 1 + word.size() > 96) {
            std::printf("%s\n", line.c_str());
            line = std::string(synopsis.size(), ' ');
        }
        line += " " + word;
    }
    std::printf("%s\n\n", line.c_str());
    for (const Option& o : table) {
        std::string head = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
        if (head.size() < 20)
            head.resize(20, ' ');
        else
            head += "  ";
        std::printf("%s%s\n", head.c_str(), o.help);
    }
    std::printf(
        "\nExit codes: 0 done, 1 a failed output or no display, 2 bad arguments or content.\n");
}

// "" when the arguments are read, else the error.
std::string ParseArguments(int argc, char** argv, CommandLine& c) {
    const auto& table = OptionTable();
    for (int i = 1; i < argc && !c.exitNow; ++i) {
        std::string a = argv[i];
        if (a == "-h") a = "--help";
        auto it =
            std::find_if(table.begin(), table.end(), [&](const Option& o) { return a == o.name; });
        if (it == table.end()) return "unknown argument '" + a + "' (see --help)";
        std::string value;
        if (it->value) {
            if (i + 1 >= argc) return std::string(it->name) + " needs a value (see --help)";
            value = argv[++i];
        }
        if (std::string error = it->apply(c, value); !error.empty()) return error;
    }
    if (c.exitNow) return "";
    if (!c.sceneName.empty() && c.buildIndex >= 0) return "give --scene or --build-index, not both";
    if (!c.playCode.empty() && (!c.sceneName.empty() || c.buildIndex >= 0))
        return "give --play-code or a scene, not both";
    if (c.authorSolve && c.playCode.empty()) return "--author-solve goes with --play-code";
    if (!c.filmLevel.empty() || !c.options.filmFile.empty()) {
        if (c.filmLevel.empty() || c.options.filmFile.empty() || !c.options.headless ||
            (c.options.inputFile.empty() && !c.authorSolve))
            return "--export-film LEVEL goes with --headless, --input SOLVE (or --play-code and "
                   "--author-solve) and --out FILE";
        if (!c.sceneName.empty() || c.buildIndex >= 0)
            return "--export-film names its level itself";
        if (c.playCode.empty()) c.sceneName = c.filmLevel;
        if (!c.sizeGiven) {
            c.options.screenWidth = 1920;
            c.options.screenHeight = 1080;
        }
        if (!c.secondsGiven) c.seconds = 600;  // the film ends at the solved moment
    }
    if (c.authorSolve && !c.options.inputFile.empty())
        return "give --author-solve or --input, not both";
    if (c.listScenes) c.options.headless = true;  // listing needs no window or sound device
    if (c.options.headless) {
        const double end =
            static_cast<double>(std::llround(c.seconds * c.options.fps)) / c.options.fps;
        for (const ScreenshotRequest& s : c.options.screenshots)
            if (s.time > end + 1e-9)
                return "--screenshot at " + std::to_string(s.time) +
                       " s is after the end of the run (--seconds " + std::to_string(c.seconds) +
                       ")";
    }
    return "";
}

std::string DefaultContentDir() {
    // Next to the binary first (an installed game), then the source tree it was built from.
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "content";
        if (fs::exists(beside / "build.json", ec)) return beside.string();
    }
    return RONDO_SOURCE_CONTENT;
}

// ---- outputs ---------------------------------------------------------------------------------

// A file named on the command line, as the system sees it.
struct NamedFile {
    std::string option;  // "--trace", or "content" for the content folder's files
    std::string given;
    fs::path resolved;  // absolute, symlinks resolved as far as the path exists
    bool exists = false, regular = false;
    dev_t device = 0;
    ino_t inode = 0;
};

NamedFile Resolve(std::string option, const std::string& given) {
    NamedFile f{std::move(option), given, {}, false, false, 0, 0};
    std::error_code ec;
    fs::path abs = fs::absolute(given, ec);
    f.resolved = ec ? fs::path(given) : fs::weakly_canonical(abs, ec);
    if (ec) f.resolved = abs.lexically_normal();
    struct stat st {};
    if (::stat(given.c_str(), &st) == 0) {
        f.exists = true;
        f.regular = S_ISREG(st.st_mode);
        f.device = st.st_dev;
        f.inode = st.st_ino;
    }
    return f;
}

bool SameFile(const NamedFile& a, const NamedFile& b) {
    if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
    return a.resolved == b.resolved;
}

bool Inside(const fs::path& file, const fs::path& folder) {
    auto f = file.begin(), d = folder.begin();
    for (; d != folder.end(); ++d, ++f)
        if (f == file.end() || *f != *d) return false;
    return true;
}

// Outputs never overwrite an input or each other; checked before any file is opened.
std::string CheckOutputs(const CommandLine& c) {
    const EngineOptions& o = c.options;
    std::vector<NamedFile> outputs, inputs;
    if (!o.traceFile.empty()) outputs.push_back(Resolve("--trace", o.traceFile));
    if (!o.wavFile.empty()) outputs.push_back(Resolve("--wav", o.wavFile));
    if (!o.filmFile.empty()) outputs.push_back(Resolve("--out", o.filmFile));
    for (auto& s : o.screenshots) outputs.push_back(Resolve("--screenshot", s.file));
    if (outputs.empty()) return "";
    if (!o.inputFile.empty()) inputs.push_back(Resolve("--input", o.inputFile));
    NamedFile content = Resolve("--content", o.contentDir);

    for (size_t i = 0; i < outputs.size(); ++i) {
        const NamedFile& out = outputs[i];
        // Devices and pipes (/dev/null, a terminal) may take several outputs.
        if (out.exists && !out.regular) {
            struct stat st {};
            if (::stat(out.given.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                return out.option + " '" + out.given + "' is a folder, not a file";
            continue;
        }
        for (const NamedFile& in : inputs)
            if (SameFile(out, in))
                return out.option + " '" + out.given + "' is the " + in.option + " file";
        if (Inside(out.resolved, content.resolved))
            return out.option + " '" + out.given + "' is inside the content folder";
        for (size_t k = 0; k < i; ++k)
            if (SameFile(out, outputs[k]) && (outputs[k].regular || !outputs[k].exists))
                return out.option + " '" + out.given + "' is the same file as " +
                       outputs[k].option + " '" + outputs[k].given + "'";
    }
    // A file of the content folder, or a save file of the data folder, under any name (a hard
    // link elsewhere is the same file).
    std::vector<std::pair<std::string, fs::path>> folders = {{"content", content.resolved}};
    std::string data = o.dataDir;
    if (data.empty()) {
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
            data = std::string(xdg) + "/rondo";
        else if (const char* home = std::getenv("HOME"); home && *home)
            data = std::string(home) + "/.local/share/rondo";
    }
    if (!data.empty()) folders.push_back({"save", Resolve("--data-dir", data).resolved});
    for (auto& [kind, folder] : folders) {
        std::error_code ec;
        int seen = 0;
        for (auto it = fs::recursive_directory_iterator(folder, ec);
             !ec && it != fs::recursive_directory_iterator() && seen < 100000;
             it.increment(ec), ++seen) {
            if (!it->is_regular_file(ec)) continue;
            NamedFile f = Resolve(kind, it->path().string());
            for (const NamedFile& out : outputs)
                if (out.exists && out.regular && SameFile(out, f))
                    return out.option + " '" + out.given + "' is the " + kind + " file '" +
                           it->path().string() + "'";
        }
    }
    return "";
}

// A film's frames: from the start to the solved moment and two bars more; false when the level
// is not solved within the run's seconds.
bool RunFilm(Engine& engine, const CommandLine& cl) {
    const auto last = static_cast<long long>(std::llround(cl.seconds * cl.options.fps));
    double end = -1;
    for (long long frame = 0; frame < last; ++frame) {
        engine.RunFrames(1);
        const double now = static_cast<double>(frame + 1) / cl.options.fps;
        if (end < 0 && Totem::Instance() && Totem::Instance()->FullyActive()) {
            const EmitterManager* emitters = EmitterManager::Instance();
            const double bar =
                emitters && emitters->config ? emitters->config->metronome.BarDuration() : 2.0;
            end = now + 2 * bar;
        }
        if (end >= 0 && now >= end - 1e-9) return true;
    }
    return false;
}

}  // namespace

int Run(int argc, char** argv) {
    CommandLine cl;
    cl.options.headless = false;
#ifdef __EMSCRIPTEN__
    cl.options.canQuit = false;  // a page cannot close itself
#endif
    if (std::string error = ParseArguments(argc, argv, cl); !error.empty()) return Fail(error);
    if (cl.exitNow) return 0;
    EngineOptions& options = cl.options;

    if (options.contentDir.empty()) options.contentDir = DefaultContentDir();
    std::error_code ec;
    if (!fs::is_directory(options.contentDir, ec))
        return Fail("content folder '" + options.contentDir + "' does not exist");
    if (std::string error = CheckOutputs(cl); !error.empty()) return Fail(error);
    SharedLevel shared;
    if (!cl.playCode.empty()) {
        std::string error;
        if (!shared.Open(cl.playCode, options.contentDir, error)) return Fail(error);
        if (cl.authorSolve && !shared.hasSolve())
            return Fail("the code holds no solve: its author has not solved it");
        if (cl.authorSolve) options.inputScript = shared.SolveScript();
    }

    // Errors while the engine starts and the first scene loads (bad content, an unreadable
    // input script) are fatal: one clear line and exit code 2. The log is held back meanwhile so
    // that the error is not printed twice.
    std::vector<std::pair<LogType, std::string>> held;
    auto holding = Debug::logMessageReceived().Subscribe(
        [&](const std::string& text, const std::string&, LogType type) {
            held.push_back({type, text});
        });
    Debug::SetQuiet(true);
    auto firstError = [&]() -> const std::string* {
        for (auto& [type, text] : held)
            if (type == LogType::Error || type == LogType::Exception) return &text;
        return nullptr;
    };

    Engine engine(options);
    std::string error;
    if (!engine.Initialize(error)) return Fail(error);
    for (auto& o : cl.usedOptions)
        if (!engine.IsOptionClaimed(o)) return Fail(o + " is not supported by this build yet");
    if (const std::string* e = firstError()) return Fail(*e);
    // Without a display the window would be drawn off screen, unseen, until killed.
    if (!options.headless && !engine.IsOptionClaimed("--window"))
        return Fail(
            "no display available: run with --headless (scripts/play.sh runs the headless demo)",
            1);

    if (cl.listScenes) {
        for (int i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i) {
            auto* s = SceneManager::GetBuildScene(i);
            std::string number = "-";
            if (int level = SceneExtensions::GetLevelNumber(s->name); level >= 0)
                number = "level " + std::to_string(level);
            else if (int intermission = SceneExtensions::GetIntermissionNumber(s->name);
                     intermission >= 0)
                number = "intermission " + std::to_string(intermission);
            std::printf("%d\t%s\t%s\t%s\n", i, s->name.c_str(), s->path.c_str(), number.c_str());
        }
        return 0;
    }

    if (SceneManager::sceneCountInBuildSettings() == 0) return Fail("the build list has no scenes");
    // The game always starts at build index 0, its start-up scene. A scene named on the command
    // line is opened beside it, as the editor does; a content scene outside the build list is
    // found by its name in scenes/.
    std::string editorScene;
    if (!cl.playCode.empty()) {
        engine.assets().AddMemoryScene(shared.scenePath(), shared.scene());
        editorScene = shared.scenePath();
        FilmExport::RememberCode(shared.scenePath(), cl.playCode);  // its film opens it again
    } else if (cl.buildIndex >= 0) {
        if (cl.buildIndex >= SceneManager::sceneCountInBuildSettings())
            return Fail("no scene with build index " + std::to_string(cl.buildIndex));
        editorScene = SceneManager::GetBuildScene(static_cast<int>(cl.buildIndex))->path;
    } else if (!cl.sceneName.empty()) {
        if (int index = SceneManager::GetBuildIndexByName(cl.sceneName); index >= 0) {
            editorScene = SceneManager::GetBuildScene(index)->path;
        } else {
            // A plain name only: nothing on the command line reaches outside scenes/.
            bool plain =
                cl.sceneName.find_first_of("/\\") == std::string::npos && cl.sceneName[0] != '.';
            std::string path = "scenes/" + cl.sceneName + ".scene.json";
            if (!plain || !fs::is_regular_file(fs::path(options.contentDir) / path, ec))
                return Fail("no scene named '" + cl.sceneName +
                            "' in the build list or in scenes/ (see --list-scenes)");
            editorScene = path;
        }
    }
    if (editorScene == SceneManager::GetBuildScene(0)->path) editorScene.clear();
    if (!editorScene.empty()) {
        // Its content is checked now, so that a bad scene is a bad argument like a bad first scene.
        std::vector<std::unique_ptr<GameObject>> roots;
        std::vector<std::string> errors;
        bool loaded = ContentLoader::LoadSceneObjects(engine.assets(), editorScene, roots, errors);
        if (!errors.empty()) return Fail(errors.front());
        if (!loaded) return Fail("could not load the scene '" + editorScene + "'");
        engine.SetEditorScene(editorScene);
    }
    const int start = 0;

    Scene first = SceneManager::LoadScene(start, LoadSceneMode::Additive);
    // Content whose first scene does not open the named scene itself gets it beside.
    if (first.IsValid() && !editorScene.empty() && !engine.IsOptionClaimed("--scene"))
        SceneManager::LoadSceneFromPath(editorScene);
    Debug::SetQuiet(false);
    holding.Unsubscribe();
    if (const std::string* e = firstError()) return Fail(*e);
    if (!first.IsValid()) return Fail("could not load the first scene");
    for (auto& [type, text] : held)
        std::fprintf(stderr, "%s%s\n", type == LogType::Warning ? "Warning: " : "", text.c_str());

    if (options.headless && !cl.filmLevel.empty()) {
        if (!RunFilm(engine, cl)) {
            if (auto* film = engine.GetSystem<FilmSystem>()) film->Abandon();
            engine.Shutdown();
            return Fail("the solve does not solve " + cl.filmLevel + " within " +
                            std::to_string(static_cast<int>(cl.seconds)) + " s: no film written",
                        1);
        }
    } else if (options.headless) {
        auto frames = static_cast<long long>(std::llround(cl.seconds * options.fps));
        engine.RunFrames(frames);
    } else {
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
            if (!engine.IsOptionClaimed("--window"))
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    // Output files are closed here so that an error in their last bytes still counts.
    engine.Shutdown();
    if (!engine.outputError().empty()) return Fail(engine.outputError(), 1);
    return 0;
}

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    // The browser's frame loop leaves main by unwinding past it and keeps Run's stack, where the
    // engine lives. A try block here would hand that stack back on the way out (the browser
    // build's exception support restores the stack pointer at every call it guards), and the
    // next frame would run on a freed engine.
    return Run(argc, argv);
#else
    // Whatever a path or an argument holds, the run ends with one line and its exit code, never
    // an abort: a failure that escapes the checks (a name the system refuses) is reported too.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
#endif
}
