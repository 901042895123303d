// Structural mutations of everything a player or a modder can hand the game: scenes, prefabs,
// project and build settings, input scripts and save files, changed by deep nesting, numbers
// too large or too small, values of the wrong kind, huge lists, invalid UTF-8 and truncation.
// Each is loaded (and a scene played a few frames); nothing may crash, hang or reach the
// sanitizers.
//
// RONDO_FUZZ_INPUTS sets the number of inputs (the default keeps the ordinary test run short)
// and RONDO_FUZZ_SEED the seed, so that a long run can be split over processes;
// scripts/fuzz-content.sh runs a million inputs that way on the sanitizer build.

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "Persistence/Progression.h"
#include "Platform/Native/FileManagerNativeText.h"
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"
#include "engine/video/VideoDecoder.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Between them these use the kinds tap, drag, key, focus, down, pause, move and up, with pointers
// 2 and -1. The times end at 0.06 s, inside the 0.2 s the test plays, so unmutated events do get
// emitted.
const char* SCRIPTS[] = {
    R"([{"time": 0.01, "kind": "tap", "world": [0.5, 1.5]},
        {"time": 0.02, "kind": "drag", "world": [0, 0], "to": [2, 0], "duration": 0.05},
        {"time": 0.03, "kind": "key", "key": "escape"}, {"time": 0.04, "kind": "focus", "value": false},
        {"time": 0.05, "kind": "down", "screen": [10, 20], "pointer": 2}, {"time": 0.06, "kind": "pause", "value": true}])",
    R"([{"time": 0, "kind": "move", "world": [-3, 0]}, {"time": 0, "kind": "up", "world": [3, 0], "pointer": -1}])",
};

// Two saves with different keys, so each also leaves out the other's. The time stamp is above
// 2^53, where a double no longer holds every whole number.
const char* SAVES[] = {
    "{\n    \"levelUnlocked\": 20,\n    \"currentLevel\": 7\n}",
    R"({"muted":false,"requestedReview":true,"requestTimeStamp":638000000000000000})",
};

// Raw JSON texts a tree cannot hold, put in through placeholders.
const char* RAW_NUMBERS[] = {"1e400",
                             "-1e400",
                             "1e-400",
                             "1e300",
                             "-1e300",
                             "3.5e38",
                             "1e38",
                             "1e30",
                             "-1e30",
                             "1e9",
                             "-0",
                             "4294967297",
                             "-9223372036854775809",
                             "18446744073709551616",
                             "0.0000001"};
// 127, 128 and 129 catch a limit at 128 that is off by one; the thousands strain a reader that
// recurses once per level.
const int DEPTHS[] = {10, 127, 128, 129, 500, 5000, 60000};

// Damages JSON in two stages: edits to the parsed tree, then edits to the text. What a tree cannot
// hold, or could hold only at great cost, travels through the first stage as a placeholder string.
// All choices come from one generator, so a seed repeats its inputs only while the order of the
// Pick calls stays the same.
class Mutator {
public:
    explicit Mutator(uint64_t seed) : _random(seed) {}

    std::string Mutate(const Json& original) {
        Json j = original;
        // n is drawn once, before the loop, giving one to four edits. Later edits may land inside
        // what earlier ones put in.
        for (size_t k = 0, n = 1 + Pick(4); k < n; ++k) MutateTree(j);
        // With the default handler dump throws on a string that is not valid UTF-8; `replace`
        // writes a substitute character instead.
        std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
        // Has to come before the cuts below, which could split a placeholder and leave it
        // unexpanded.
        Expand(text);
        // Seven inputs in ten get no damage at this level. Broken text mostly stops at the parser,
        // so the others are what tests the code behind it.
        switch (Pick(10)) {
            case 0:
                // The new length runs from 0 to the full size, so an empty file and an uncut one
                // are both possible.
                text.resize(Pick(text.size() + 1));
                break;  // truncated
            case 1:
                for (size_t k = 0, n = 1 + Pick(4); k < n; ++k)
                    text.insert(Pick(text.size() + 1), InvalidUtf8());
                break;
            case 2:
                if (!text.empty()) text[Pick(text.size())] = static_cast<char>(Pick(256));
                break;
            default:
                break;
        }
        return text;
    }
    // A number from 0 to n - 1. For n = 0 it returns 0, where n - 1 would wrap to the largest
    // size_t; the caller must still not index an empty container with it.
    size_t Pick(size_t n) {
        return n ? std::uniform_int_distribution<size_t>(0, n - 1)(_random) : 0;
    }

private:
    // Walks down from the root and replaces the node where it stops. At each filled object or
    // array it goes on four times in five, so one edit in five replaces a filled root outright.
    void MutateTree(Json& j) {
        Json* at = &j;
        // Bounds the walk at 16 steps; a deeper tree has the node reached by then replaced.
        for (int depth = 0; depth < 16; ++depth) {
            if (at->is_object() && !at->empty() && Pick(5) != 0) {
                auto it = at->begin();
                std::advance(it, static_cast<long>(Pick(at->size())));
                // One step in ten through an object removes the member instead, to test missing
                // keys. The walk has to end there, as the node it would have entered is gone.
                if (Pick(10) == 0) {
                    at->erase(it.key());
                    return;
                }
                at = &it.value();
            } else if (at->is_array() && !at->empty() && Pick(5) != 0) {
                at = &(*at)[Pick(at->size())];
            } else {
                // A plain value, an empty container, or the one time in five: this node is the one
                // replaced.
                break;
            }
        }
        *at = Replacement(*at);
    }

    // Picks one of fourteen replacements, the default being the fourteenth. It returns a new value
    // and leaves `was` alone, which matters because the caller assigns the result over that same
    // node.
    Json Replacement(const Json& was) {
        switch (Pick(14)) {
            case 0:
                return nullptr;
            case 1:
                // From -1000 to 999, so negative indices, counts and sizes turn up as well.
                return static_cast<int>(Pick(2000)) - 1000;
            case 2:
                // This and the next three become raw text in Expand. A number such as 1e400 has no
                // finite double, so it could not survive being stored in the tree.
                return "@@NUM@@";
            case 3:
                return "@@DEEP@@";
            case 4:
                return "@@CHILDREN@@";
            case 5:
                return "@@HUGE@@";
            case 6:
                return Json::array();
            case 7:
                return Json::object();
            case 8:
                return Json{{"ref", static_cast<int>(Pick(40))}};
            case 9:
                // Paths that climb out of the content folder or start at the root, for fields that
                // name a file.
                return Pick(2) ? "../../../../etc/passwd" : "/proc/self/environ";
            case 10:
                return Json::array({1, "x", nullptr, Json::object()});
            case 11:
                return std::string(Pick(5000), 'x');
            case 12:  // the same value, one level deeper
                // Keeps the old value valid but in the wrong place: 5 becomes [5], or {"type":
                // "Nope", "v": 5}. Several such edits can stack.
                return Pick(2) ? Json::array({was}) : Json{{"type", "Nope"}, {"v", was}};
            default:
                return Pick(2) ? Json(true) : Json("Nope");
        }
    }

    // Puts the raw texts in for the placeholders.
    void Expand(std::string& text) {
        // `make` runs once for each occurrence, so two placeholders in one text get separate
        // draws. The keys include the quotes, so that a bare number or a nest takes the string's
        // place.
        auto replaceAll = [&](const std::string& key, auto make) {
            for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
                std::string with = make();
                text.replace(at, key.size(), with);
                // Carries on behind the inserted text, so that what was just put in is not
                // searched again.
                at += with.size();
            }
        };
        replaceAll("\"@@NUM@@\"",
                   [&] { return std::string(RAW_NUMBERS[Pick(std::size(RAW_NUMBERS))]); });
        replaceAll("\"@@DEEP@@\"", [&] {
            int depth = DEPTHS[Pick(std::size(DEPTHS))];
            // One nest in four is left open, so the text ends or goes on in the middle of it.
            bool closed = Pick(4) != 0;
            std::string open = Pick(2) ? "[" : "{\"a\":";
            std::string s;
            // Depth 2, closed, gives [[0]] or {"a":{"a":0}}.
            for (int i = 0; i < depth; ++i) s += open;
            s += "0";
            if (closed)
                for (int i = 0; i < depth; ++i) s += open == "[" ? "]" : "}";
            return s;
        });
        replaceAll("\"@@CHILDREN@@\"", [&] {
            int depth = DEPTHS[Pick(std::size(DEPTHS))];
            std::string s;
            // Unlike the plain nest above, this has the shape of real objects with children, so it
            // can get past the parser to the code that builds them. Each level takes 69
            // characters, about 4 MB at depth 60000.
            for (int i = 0; i < depth; ++i)
                s += R"([{"name": "n", "components": [{"type": "Transform"}], "children": )";
            s += "[]";
            for (int i = 0; i < depth; ++i) s += "}]";
            return s;
        });
        replaceAll("\"@@HUGE@@\"", [&] {
            // 1000 to 100999 zeros, up to about 200 KB of text.
            size_t n = 1000 + Pick(100000);
            std::string s = "[";
            for (size_t i = 0; i < n; ++i) s += i ? ",0" : "0";
            return s + "]";
        });
    }

    std::string InvalidUtf8() {
        static const char* BAD[] = {
            "\xff", "\xfe\xfe", "\xc3\x28", "\xe2\x82", "\xf0\x28\x8c\xbc", "\xed\xa0\x80", "\x00"};
        const char* b = BAD[Pick(std::size(BAD))];
        // The entry that is a single zero byte looks empty as a C string, so copying it would
        // insert nothing; that byte is built by its length instead.
        return *b ? std::string(b) : std::string(1, '\0');
    }

    std::mt19937_64 _random;
};

// A file that does not parse fails the test but does not stop it: the caller goes on with whatever
// j holds.
Json ParseOrDie(const std::string& path) {
    Json j;
    std::string error;
    EXPECT_TRUE(ContentLoader::ParseFile(path, j, error)) << error;
    return j;
}

// Stops the process when one input takes longer than any input may: a hang is a failure too.
class Watchdog {
public:
    explicit Watchdog(double seconds) : _limit(seconds), _thread([this] { Watch(); }) {}
    // The join waits for the current sleep, up to 200 ms. Without it, destroying a running
    // std::thread would end the process.
    ~Watchdog() {
        _done = true;
        _thread.join();
    }
    // Call at the start of each input: it restarts the time allowed and sets the number a hang is
    // reported under.
    void Feed(uint64_t input) {
        _input = input;
        _fed = Clock::now().time_since_epoch().count();
    }

private:
    using Clock = std::chrono::steady_clock;
    // Runs on its own thread and looks five times a second, so a hang is noticed up to about 0.2 s
    // after the limit.
    void Watch() {
        while (!_done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            auto since = Clock::now().time_since_epoch().count() - _fed.load();
            if (std::chrono::duration<double>(Clock::duration(since)).count() > _limit) {
                std::fprintf(stderr, "input %llu ran for more than %.0f s: a hang\n",
                             static_cast<unsigned long long>(_input.load()), _limit);
                // The stuck thread cannot be made to return from here, so the whole process ends.
                // The input number has gone to stderr just before, to repeat the case.
                std::abort();
            }
        }
    }
    double _limit;
    std::atomic<bool> _done{false};
    std::atomic<uint64_t> _input{0};
    // Starts at construction, so the work between that and the first Feed is held to the limit
    // too.
    std::atomic<Clock::rep> _fed{Clock::now().time_since_epoch().count()};
    // Declared last on purpose: members are initialised in this order, and Watch reads the ones
    // above as soon as the thread starts.
    std::thread _thread;
};

// Base 0 accepts 33 and 0x21 alike, and reads a leading 0 as octal. Unset or empty gives the
// fallback, while text that is no number gives 0.
uint64_t EnvNumber(const char* name, uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 0) : fallback;
}

// Works in a copy of the content folder. Each input writes a mutated file there, or builds a text
// in memory, and hands it to the code that reads it. Nearly all results are ignored, since
// refusing an input is as good as loading it; surviving is what is tested.
TEST(ContentFuzz, MutatedFilesNeverCrash) {
    const uint64_t inputs = EnvNumber("RONDO_FUZZ_INPUTS", 300);
    const uint64_t seed = EnvNumber("RONDO_FUZZ_SEED", 0x21);
    // The seed is part of the name, so processes running different seeds do not write into one
    // folder.
    fs::path dir = testsupport::PerTestPath("rondo-fuzz-" + std::to_string(seed));
    fs::remove_all(dir);
    fs::copy(RONDO_CONTENT_DIR, dir, fs::copy_options::recursive);

    const std::vector<std::string> scenes = {"scenes/Level1.scene.json", "scenes/Start.scene.json",
                                             "scenes/RenderDemo.scene.json"};
    std::vector<std::string> prefabs;
    for (auto& f : fs::directory_iterator(dir / "prefabs"))
        prefabs.push_back("prefabs/" + f.path().filename().string());
    std::map<std::string, Json> originals;
    for (auto& f : scenes) originals[f] = ParseOrDie((dir / f).string());
    for (auto& f : prefabs) originals[f] = ParseOrDie((dir / f).string());
    for (const char* f : {"project.json", "build.json"})
        originals[f] = ParseOrDie((dir / f).string());
    // The exact bytes, kept to put a file back after its mutation; dumping the parsed tree would
    // change the layout.
    std::map<std::string, std::string> originalText;
    for (auto& [f, j] : originals) {
        std::ifstream in(dir / f, std::ios::binary);
        originalText[f] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    auto write = [&](const std::string& f, const std::string& text) {
        std::ofstream(dir / f, std::ios::binary | std::ios::trunc) << text;
    };

    // Mutated files are expected to produce masses of errors; logging is turned on again at the
    // end.
    Debug::SetQuiet(true);
    Mutator mutator(seed);
    // Generous: a loaded machine runs the sanitizer build many times slower than usual.
    Watchdog watchdog(300);
    std::unique_ptr<Engine> engine;
    auto startEngine = [&] {
        // The old engine is destroyed before the new one is built. The assignment alone would have
        // both alive at once.
        engine.reset();
        engine = std::make_unique<Engine>(testsupport::TestOptions(true, dir.string()));
        std::string error;
        ASSERT_TRUE(engine->Initialize(error)) << error;
    };
    startEngine();
    uint64_t played = 0;
    double slowest = 0;
    uint64_t slowestInput = 0;
    auto inputStart = std::chrono::steady_clock::now();
    for (uint64_t i = 0; i < inputs; ++i) {
        auto now = std::chrono::steady_clock::now();
        // Measured when the next input begins, so the time belongs to input i - 1. The first pass
        // has nothing to measure.
        if (double took = std::chrono::duration<double>(now - inputStart).count();
            i > 0 && took > slowest) {
            slowest = took;
            slowestInput = i - 1;
        }
        inputStart = now;
        watchdog.Feed(i);
        // A fresh engine at inputs 199, 399 and so on limits how much state one engine gathers
        // from earlier inputs.
        if (i % 200 == 199) startEngine();
        // Out of 20: seven scenes, four prefabs, two settings files, three input scripts and four
        // saves.
        switch (mutator.Pick(20)) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
            case 6: {  // a scene, loaded and played
                const std::string& from = scenes[mutator.Pick(scenes.size())];
                // Written under a name of its own, so the real scenes stay intact and need no
                // restoring.
                write("scenes/Fuzz.scene.json", mutator.Mutate(originals[from]));
                SceneManager::LoadSceneFromPath("scenes/Fuzz.scene.json", LoadSceneMode::Single);
                engine->RunFrames(1 + static_cast<long long>(mutator.Pick(3)));
                ++played;
                break;
            }
            case 7:
            case 8:
            case 9:
            case 10: {  // a prefab, used by the first level
                const std::string& f = prefabs[mutator.Pick(prefabs.size())];
                // Only the prefabs are read again: the pictures, sounds and animations they
                // name stay loaded (reloading everything made these inputs ten times slower).
                write(f, mutator.Mutate(originals[f]));
                // Makes the next load read the mutated file instead of a prefab loaded earlier.
                // The same call after the restore keeps the mutated one out of later inputs.
                engine->assets().Forget("prefabs/");
                SceneManager::LoadScene(1, LoadSceneMode::Single);
                engine->RunFrames(2);
                write(f, originalText[f]);
                engine->assets().Forget("prefabs/");
                ++played;
                break;
            }
            case 11:
            case 12: {  // the project's settings or build list, read by a new engine
                const char* f = mutator.Pick(2) ? "project.json" : "build.json";
                write(f, mutator.Mutate(originals[f]));
                {
                    // The shared engine goes before e is built, and e goes at the end of this
                    // block, before startEngine builds the next.
                    engine.reset();
                    Engine e(testsupport::TestOptions(mutator.Pick(4) == 0, dir.string()));
                    std::string error;
                    // A refused project is a fair outcome. A mutated build list may also load and
                    // hold no scenes, so the count is checked before scene 0 is asked for.
                    if (e.Initialize(error) && SceneManager::sceneCountInBuildSettings() > 0) {
                        SceneManager::LoadScene(0, LoadSceneMode::Single);
                        e.RunFrames(1);
                    }
                }
                // Restored first, because startEngine asserts that Initialize succeeds on this
                // folder.
                write(f, originalText[f]);
                startEngine();
                break;
            }
            case 13:
            case 14:
            case 15: {  // an input script
                ScriptedInput script;
                script.Parse(mutator.Mutate(Json::parse(SCRIPTS[mutator.Pick(std::size(SCRIPTS))])),
                             "fuzz.input.json");
                std::vector<RawInputEvent> out;
                // The time limit is needed because a mutated event may lie at 1e300 s, and such a
                // script would never finish.
                for (double t = 0; t < 0.2 && !script.finished(); t += 0.01) {
                    script.Emit(t, out);
                    out.clear();
                }
                break;
            }
            default: {  // a save file
                std::string text =
                    mutator.Mutate(Json::parse(SAVES[mutator.Pick(std::size(SAVES))]));
                Progression p;
                p.Deserialize(text);
                // Whatever was read, even from a text that is no save at all, the object must
                // still be able to write itself.
                EXPECT_FALSE(p.Serialize().empty());
                break;
            }
        }
    }
    // The engine goes before the folder it reads from is deleted.
    engine.reset();
    Debug::SetQuiet(false);
    fs::remove_all(dir);
    // Guards against a run that tested nothing, as with an input count of 0.
    EXPECT_GT(played, 0u);
    std::printf("%llu inputs; the slowest, input %llu, took %.3f s\n",
                static_cast<unsigned long long>(inputs),
                static_cast<unsigned long long>(slowestInput), slowest);
}

// ---- videos that reach out, links that lead out ----------------------------------------------

// Sockets this process has open (none, unless something reached for the network).
int OpenSockets() {
    int n = 0;
    // The error_code forms do not throw: where /proc/self/fd cannot be listed the count is 0.
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc/self/fd", ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // Separate from the loop's own error, so a descriptor that cannot be read is skipped and
        // does not end the count.
        std::error_code readError;
        fs::path target = fs::read_symlink(it->path(), readError);
        if (!readError && target.string().starts_with("socket:")) ++n;
    }
    return n;
}

// A container that names other files or addresses (a manifest, a playlist, a concat script, a
// session description), a Matroska start with such text after it, or the real clip mutated.
// Only the last may ever open; nothing may open a socket or another file.
std::string HostileVideo(Mutator& m, const std::string& clip, const std::string& folder,
                         bool& mayOpen) {
    // Many of these name the real clip on purpose. A decoder that followed the reference would
    // then find a playable video and open, which the caller notices because mayOpen is false.
    const std::string targets[] = {"file://" + folder + "/clip.webm",
                                   folder + "/clip.webm",
                                   "clip.webm",
                                   "file:clip.webm",
                                   "http://127.0.0.1:9/clip.webm",
                                   "tcp://127.0.0.1:9",
                                   "udp://239.255.0.1:5004",
                                   "rtp://127.0.0.1:5004",
                                   "rtsp://127.0.0.1:9/clip",
                                   "data:video/webm;base64,GkXfow==",
                                   "concat:clip.webm|clip.webm",
                                   "subfile,,start,0,end,0,,:clip.webm",
                                   "../../../../etc/hostname",
                                   "/dev/zero"};
    const std::string& to = targets[m.Pick(std::size(targets))];
    std::string text;
    mayOpen = false;
    // Cases 0 to 4 are texts that must not open; 5 and 6 both fall to the default, so two inputs
    // in seven are the damaged clip.
    switch (m.Pick(7)) {
        case 0:
            // The target stands at both levels where this manifest takes a base address, so
            // following either one would reach it.
            text =
                "<?xml version=\"1.0\"?><MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" "
                "type=\"static\" mediaPresentationDuration=\"PT1S\" minBufferTime=\"PT1S\">"
                "<BaseURL>" +
                to +
                "</BaseURL><Period><AdaptationSet mimeType=\"video/webm\">"
                "<Representation id=\"1\" bandwidth=\"1000\"><BaseURL>" +
                to + "</BaseURL></Representation></AdaptationSet></Period></MPD>";
            break;
        case 1:
            text = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n" +
                   std::string(m.Pick(2) ? "#EXT-X-MAP:URI=\"" + to + "\"\n" : "") +
                   "#EXTINF:1.0,\n" + to + "\n#EXT-X-ENDLIST\n";
            break;
        case 2:
            text = "ffconcat version 1.0\nfile '" + to + "'\n";
            break;
        case 3:
            // Half name a multicast group and half any address, on ports 1024 to 61023. Acting on
            // this text would mean opening a socket, which the caller counts.
            text = "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=x\nc=IN IP4 " +
                   std::string(m.Pick(2) ? "239.255.0.1/1" : "0.0.0.0") + "\nt=0 0\nm=video " +
                   std::to_string(1024 + m.Pick(60000)) + " RTP/AVP 96\na=rtpmap:96 VP9/90000\n" +
                   (m.Pick(2) ? "a=control:" + to + "\n" : "");
            break;
        case 4: {  // the clip's first bytes, then a script
            // Keeps 16 to 215 bytes of the clip, so detection by the first bytes sees a video
            // while the rest is a script.
            text = clip.substr(0, 16 + m.Pick(200)) + "ffconcat version 1.0\nfile '" + to + "'\n";
            break;
        }
        default: {  // the real clip, damaged
            text = clip;
            mayOpen = true;
            for (size_t k = 0, n = 1 + m.Pick(8); k < n; ++k) {
                size_t at = m.Pick(text.size());
                switch (m.Pick(4)) {
                    case 0:
                        text[at] = static_cast<char>(m.Pick(256));
                        break;
                    case 1:
                        // The cut can fall at 0 and leave nothing.
                        text.resize(at);
                        break;
                    case 2:
                        // Repeats up to 63 bytes from elsewhere in the clip, which shifts
                        // everything after them.
                        text.insert(at, text.substr(m.Pick(text.size()), m.Pick(64)));
                        break;
                    default:
                        text.insert(at, std::string(m.Pick(16), static_cast<char>(0xff)));
                        break;
                }
                // Another round would write to or cut from an empty text, so the edits stop here.
                if (text.empty()) break;
            }
            return text;
        }
    }
    // One text in four also gets a byte changed. It still must not open, so mayOpen stays false.
    if (m.Pick(4) == 0 && !text.empty()) text[m.Pick(text.size())] = static_cast<char>(m.Pick(256));
    return text;
}

TEST(ContentFuzz, VideoContainersNeverReachOutside) {
    if (!VideoDecoder::Available()) GTEST_SKIP() << "this build decodes no video";
    const uint64_t inputs = EnvNumber("RONDO_FUZZ_INPUTS", 300);
    const uint64_t seed = EnvNumber("RONDO_FUZZ_SEED", 0x21);
    // Made absolute, because the targets are built from it and the working folder changes below.
    const std::string folder = fs::canonical(std::string(RONDO_FIXTURES_DIR) + "/video").string();
    std::string clip, error;
    ASSERT_TRUE(ReadInputFile(folder + "/clip.webm", clip, error)) << error;
    // Relative names in a script would be taken from the working folder: make that the clip's.
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    // A baseline taken before the first decoder exists, so sockets the process already had do not
    // count.
    const int sockets = OpenSockets();
    Mutator m(seed);
    Watchdog watchdog(120);
    for (uint64_t i = 0; i < inputs && !::testing::Test::HasFailure(); ++i) {
        watchdog.Feed(i);
        bool mayOpen = false;
        std::string bytes = HostileVideo(m, clip, folder, mayOpen);
        VideoDecoder d;
        std::string why;
        bool opened = d.Open(bytes, 48000, why);
        EXPECT_TRUE(mayOpen || !opened) << "input " << i << " opened: " << bytes.substr(0, 200);
        // Decoding each frame takes the damage past the headers into the decoder itself. The
        // results do not matter, only that nothing crashes or hangs.
        if (opened)
            for (int64_t f = 0; f < d.frameCount(); ++f) d.DecodeTo(f, 0);
        // Checked while d is still alive, so a socket it keeps open is seen too.
        EXPECT_EQ(OpenSockets(), sockets) << "input " << i << " opened a socket";
        // The reason must fit on one log line, even if it quotes text from the file.
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
    // The working folder belongs to the whole process, so later tests need it back.
    fs::current_path(before);
}

// Content and data folders whose files are links to anywhere (out of the folder, to a device,
// to themselves, to nothing), read through paths of every shape: nothing outside either folder
// is ever read or written.
TEST(ContentFuzz, PathsAndLinksStayInTheirFolders) {
    const uint64_t inputs = EnvNumber("RONDO_FUZZ_INPUTS", 300);
    const uint64_t seed = EnvNumber("RONDO_FUZZ_SEED", 0x21);
    const fs::path root = testsupport::PerTestPath("rondo-links-" + std::to_string(seed));
    // The forbidden folder sits beside the other two, within reach of a few ".." steps.
    const fs::path content = root / "content", data = root / "data", outside = root / "outside";
    fs::remove_all(root);
    fs::create_directories(content / "prefabs");
    fs::create_directories(data);
    fs::create_directories(outside / "prefabs");
    // Stands in all four outside files. Found in a result, it proves that something outside was
    // read; gone from one of those files, that it was written over.
    const std::string SECRET = "Secret99";
    auto plantOutside = [&] {
        std::ofstream(outside / "Secret.prefab.json") << R"({"name": ")" + SECRET + R"("})";
        std::ofstream(outside / "prefabs/In.prefab.json") << R"({"name": ")" + SECRET + R"("})";
        std::ofstream(outside / "Settings.dat") << SECRET;
        std::ofstream(outside / "Progression.dat") << SECRET;
    };
    plantOutside();
    std::ofstream(content / "prefabs/In.prefab.json") << R"({"name": "Inside"})";
    // Opening a pipe that has no writer blocks the reader, so a loader that simply opened this
    // name would hang until the watchdog ends the run.
    ASSERT_EQ(::mkfifo((content / "prefabs/Fifo.prefab.json").c_str(), 0600), 0);

    // loop and loop2 can be pointed at each other or at themselves, giving links that never
    // resolve.
    const std::string links[] = {"prefabs/Out.prefab.json", "prefabs/link", "prefabs/loop",
                                 "prefabs/loop2", "prefabs/Dev.prefab.json"};
    const std::string dataNames[] = {"Settings.dat", "Progression.dat", "CloudStoreLocal",
                                     "CloudStoreLocal/Progression.dat", "Settings.dat.tmp"};
    // Relative targets count from the folder that holds the link: from content/prefabs,
    // "../../outside" is the outside folder.
    const std::string targets[] = {(outside / "Secret.prefab.json").string(),
                                   outside.string(),
                                   (outside / "prefabs").string(),
                                   (outside / "Settings.dat").string(),
                                   "../../outside/Secret.prefab.json",
                                   "In.prefab.json",
                                   "loop",
                                   "loop2",
                                   "/dev/zero",
                                   "/proc/self/fd/0",
                                   (root / "missing").string(),
                                   (content / "prefabs").string()};
    // The 300-character name is longer than the 255 bytes common file systems allow, and the empty
    // segment doubles a slash.
    const std::string segments[] = {"prefabs",
                                    "..",
                                    ".",
                                    "",
                                    "In.prefab.json",
                                    "Out.prefab.json",
                                    "link",
                                    "loop",
                                    "Dev.prefab.json",
                                    "Fifo.prefab.json",
                                    "Secret.prefab.json",
                                    "outside",
                                    std::string(300, 'n'),
                                    "\xff",
                                    "a\\b",
                                    "~",
                                    "\xc3\xa9"};
    auto plant = [&](const fs::path& at, const std::string& to) {
        std::error_code ec;
        // Planted in a real folder: never through a link planted before.
        if (fs::is_symlink(at.parent_path(), ec)) fs::remove(at.parent_path(), ec);
        // remove_all deletes a link itself and not what it points to, so clearing the old link
        // leaves the outside files alone.
        fs::remove_all(at, ec);
        // Makes a real folder again where the parent was a link and has just been removed.
        fs::create_directories(at.parent_path(), ec);
        fs::create_symlink(to, at, ec);
    };
    // Looks for harm in two ways: a file that lost the marker was overwritten, and a count other
    // than four means one was deleted or added.
    auto outsideUntouched = [&] {
        size_t files = 0;
        for (auto& f : fs::recursive_directory_iterator(outside)) {
            if (!f.is_regular_file()) continue;
            ++files;
            std::ifstream in(f.path(), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            if (text.find(SECRET) == std::string::npos) return false;
        }
        return files == 4;
    };

    Debug::SetQuiet(true);
    testsupport::LogCapture lines{LogType::Warning, LogType::Error};
    auto options = testsupport::TestOptions(false, content.string());
    options.dataDir = data.string();
    Engine e(options);
    Platform::Native::FileManagerNativeText files;
    Mutator m(seed);
    Watchdog watchdog(120);
    for (uint64_t i = 0; i < inputs && !::testing::Test::HasFailure(); ++i) {
        watchdog.Feed(i);
        const std::string& link = links[m.Pick(std::size(links))];
        // Earlier links stay in place, so over the rounds a path may pass through several of them.
        plant(content / link, targets[m.Pick(std::size(targets))]);
        const std::string& name = dataNames[m.Pick(std::size(dataNames))];
        plant(data / name, targets[m.Pick(std::size(targets))]);

        // One path in eight starts as the absolute path of an outside file.
        std::string path = m.Pick(8) == 0 ? (outside / "Secret.prefab.json").string() : "";
        // Joins one to five random segments, with a double slash one time in six. With
        // prefabs/link pointing at the outside folder, "prefabs//link/Secret.prefab.json" would
        // reach the marker if links were followed.
        for (size_t k = 0, n = 1 + m.Pick(5); k < n; ++k)
            path += (k || !path.empty() ? (m.Pick(6) ? "/" : "//") : "") +
                    segments[m.Pick(std::size(segments))];
        e.assets().Forget("");
        std::vector<std::string> errors;
        auto prefab = e.assets().LoadPrefab(path, &errors);
        // Not loading is fine, and so is the prefab that belongs to the folder; only the outside
        // one is a failure.
        EXPECT_TRUE(!prefab || prefab->root().name() != SECRET) << "input " << i << ": " << path;
        // An error must not quote what stands in an outside file either.
        for (auto& error : errors) EXPECT_EQ(error.find(SECRET), std::string::npos) << error;

        const std::string file = dataNames[m.Pick(std::size(dataNames))];
        std::optional<std::string> text = files.Read(file);
        EXPECT_TRUE(!text || text->find(SECRET) == std::string::npos)
            << "input " << i << ": " << file;
        // The name may be a link planted in this round or an earlier one. Whether the write
        // succeeds is not checked, only that it changed nothing outside.
        files.Write(file, "{\"muted\":true}");
        EXPECT_TRUE(outsideUntouched()) << "input " << i << " wrote outside through " << file;
        if (::testing::Test::HasFailure()) plantOutside();
    }
    // The captured warnings and errors of the whole run are searched too, since a message could
    // carry the text out just as well.
    for (auto& text : lines.texts) EXPECT_EQ(text.find(SECRET), std::string::npos) << text;
    Debug::SetQuiet(false);
    fs::remove_all(root);
}

}  // namespace
