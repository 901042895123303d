/*
 * Turns argv into a CommandLine by looking each argument up in one static table, whose entries
 * carry both the help text and the function that stores the value. ParseArguments applies the
 * options in the order given and stops at the first error. Only then does it check combinations,
 * so those rules do not depend on the order of the options. The help is printed from the same
 * table, so a new entry is parsed and listed at once. The default path functions look beside the
 * running binary before they try paths fixed at build time.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The longest headless run: longer ones are surely a typing slip and would run for hours.
constexpr double MAX_SECONDS = 3600;

// An option reads its value (empty for a flag) and returns "" or the error message.
struct Option {
    // Compared with the whole argument, so "--fps=30" is not split and counts as unknown.
    const char* name;
    // Also steers the parsing: when it is set, ParseArguments takes the next argument as the
    // value.
    const char* value;  // shown in --help; nullptr: a flag
    const char* help;
    // Runs as soon as the option is read, when later options are still unknown. A rule that spans
    // two options therefore belongs in the checks after ParseArguments' loop.
    std::function<std::string(CommandLine&, const std::string&)> apply;
};

// The whole text is a finite number from lo to hi (no leading blanks, no trailing text).
bool ParseNumber(const std::string& s, double lo, double hi, double& out) {
    // strtod would skip leading blanks by itself, so they are refused here. The cast keeps isspace
    // defined for bytes above 0x7f.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // "10s" stops at the s and is refused. "nan" would pass both range comparisons, hence
    // isfinite. On failure `out` keeps its old value.
    if (!end || *end != 0 || errno == ERANGE || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

// The whole text is a whole number from lo to hi, without overflow.
bool ParseWhole(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    errno = 0;
    // With base 10 fixed, "010" is ten, and "0x10" stops at the x and is refused.
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (!end || *end != 0 || errno == ERANGE || v < lo || v > hi) return false;
    out = v;
    return true;
}

// An option with a value: `set` stores it; empty values are refused with `need`.
Option Valued(const char* name, const char* value, const char* help, const char* need,
              std::function<bool(CommandLine&, const std::string&)> set) {
    // The lambda lives on in the static table and holds `name` and `need` as bare pointers, so
    // both must be string literals or live as long.
    return {name, value, help,
            [name, need, set = std::move(set)](CommandLine& c, const std::string& v) {
                // A refused value and an empty one give the same message: "--fps 0" yields "--fps
                // needs a number from 1 to 1000".
                if (v.empty() || !set(c, v)) return std::string(name) + " needs " + need;
                return std::string();
            }};
}

// A valued option that stores its text unchanged in the EngineOptions string that `field` points
// to. With `claimed` the name also goes into usedOptions, and StartGame then refuses the run
// unless the engine reports that option as claimed.
Option Text(const char* name, const char* value, const char* help, const char* need,
            std::string EngineOptions::*field, bool claimed = false) {
    return Valued(name, value, help, need,
                  [name, field, claimed](CommandLine& c, const std::string& v) {
                      c.options.*field = v;
                      if (claimed) c.usedOptions.push_back(name);
                      return true;
                  });
}

// Declared ahead because the --help entry in the table below calls it.
void PrintUsage(const std::vector<Option>& table);

const std::vector<Option>& OptionTable() {
    static const std::vector<Option> table = {
        {"--help", nullptr, "this text",
         [](CommandLine& c, const std::string&) {
             // Asking for the table again works because this runs only after the static has been
             // built. A call while the table is being initialised would re-enter that
             // initialisation.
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
                   // The upper limit is the largest 32-bit int, as FindEditorScene casts the index
                   // to int. Whether such a scene exists is checked there, once the build list is
                   // loaded.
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
                   // Records that the option was given, whatever its value, so a film run with
                   // "--seconds 10" keeps 10 instead of taking the film's own limit.
                   c.secondsGiven = true;
                   return ParseNumber(v, 0, MAX_SECONDS, c.seconds);
               }),
        Valued("--fps", "F", "headless: frames per second (default 60)", "a number from 1 to 1000",
               [](CommandLine& c, const std::string& v) {
                   // The lower limit of 1 also keeps the frame rate from being zero where
                   // ParseArguments and RunFilm divide by it.
                   return ParseNumber(v, 1, 1000, c.options.fps);
               }),
        Valued("--window-size", "WxH",
               "the window's first size; headless, the frame's size (default 1280x720)",
               "a size such as 1280x720 or 390x844 (each side from 64 to 8192)",
               [](CommandLine& c, const std::string& v) {
                   size_t x = v.find('x');
                   long long w = 0, h = 0;
                   // Both sides are parsed before anything is stored, so a bad height leaves the
                   // old size whole. "1280x720x2" splits at the first x and fails on "720x2".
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
                   // The upper limit is the largest uint32_t, so the cast below loses nothing.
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
                   // The first colon splits the value, so the file name may hold more of them:
                   // "2.5:a:b.png" is time 2.5 and file "a:b.png". "2.5:" has no file and is
                   // refused.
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

// Prints the synopsis, wrapped at 96 columns with later lines indented under the first option,
// then one line of help for each option.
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
        // Help texts start at column 20 where the head leaves room: "  --seed N" has 10 characters
        // and gets 10 blanks. "  --screenshot T:FILE" has 21, so two blanks follow it instead.
        if (head.size() < 20)
            head.resize(20, ' ');
        else
            head += "  ";
        std::printf("%s%s\n", head.c_str(), o.help);
    }
    std::printf(
        "\nExit codes: 0 done, 1 a failed output or no display, 2 bad arguments or content.\n");
}

}  // namespace

// The caller passes a fresh CommandLine, since the checks below read its defaults as "not given".
// After an error `c` may be partly filled.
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
            // The next argument is the value whatever it looks like, so "--seconds -5" reaches the
            // range check.
            value = argv[++i];
        }
        if (std::string error = it->apply(c, value); !error.empty()) return error;
    }
    // Arguments after --help or --version were not read, so combinations are not judged.
    if (c.exitNow) return "";
    // Index 0 is a real scene, so -1 marks an option not given.
    if (!c.sceneName.empty() && c.buildIndex >= 0) return "give --scene or --build-index, not both";
    if (!c.playCode.empty() && (!c.sceneName.empty() || c.buildIndex >= 0))
        return "give --play-code or a scene, not both";
    if (c.authorSolve && c.playCode.empty()) return "--author-solve goes with --play-code";
    // Either film option alone enters here, so a lone --out is refused too.
    if (!c.filmLevel.empty() || !c.options.filmFile.empty()) {
        if (c.filmLevel.empty() || c.options.filmFile.empty() || !c.options.headless ||
            (c.options.inputFile.empty() && !c.authorSolve))
            return "--export-film LEVEL goes with --headless, --input SOLVE (or --play-code and "
                   "--author-solve) and --out FILE";
        if (!c.sceneName.empty() || c.buildIndex >= 0)
            return "--export-film names its level itself";
        // Must follow the scene check above, which would otherwise take this name for a --scene.
        // With a share code the scene comes from the code, so sceneName stays empty.
        if (c.playCode.empty()) c.sceneName = c.filmLevel;
        if (!c.sizeGiven) {
            c.options.screenWidth = 1920;
            c.options.screenHeight = 1080;
        }
        // An upper limit for the solve, as the default of 10 seconds would cut most short.
        if (!c.secondsGiven) c.seconds = 600;  // the film ends at the solved moment
    }
    if (c.authorSolve && !c.options.inputFile.empty())
        return "give --author-solve or --input, not both";
    // Set after the film check, so --list-scenes does not stand in for the --headless that a film
    // needs.
    if (c.listScenes) c.options.headless = true;  // listing needs no window or sound device
    if (c.options.headless) {
        // The run's real end, rounded to whole frames as in RunHeadless: 1.01 s at 60 fps is 60.6,
        // so 61 frames, and ends at about 1.0167 s. A screenshot at 1.015 s is therefore accepted.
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
    std::error_code ec;
    // This link names the running binary on Linux. Where it cannot be read, `ec` is set and the
    // build-time path is used.
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "content";
        // Looks for build.json and not just the folder, so an unrelated "content" folder beside
        // the binary is passed over.
        if (fs::exists(beside / "build.json", ec)) return beside.string();
    }
    return RONDO_SOURCE_CONTENT;
}

// Unlike the content folder, the cache may be absent, so the last resort is "" and not a path that
// may not exist.
std::string DefaultClipCache() {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && fs::exists(exe.parent_path() / "clips.cache", ec))
        return (exe.parent_path() / "clips.cache").string();
#ifdef RONDO_BUILD_CLIP_CACHE
    if (fs::exists(RONDO_BUILD_CLIP_CACHE, ec)) return RONDO_BUILD_CLIP_CACHE;
#endif
    return "";
}
