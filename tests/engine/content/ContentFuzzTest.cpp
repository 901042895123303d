// Structural mutations of everything a player or a modder can hand the game: scenes, prefabs,
// project and build settings, input scripts and save files, changed by deep nesting, numbers
// too large or too small, values of the wrong kind, huge lists, invalid UTF-8 and truncation.
// Each is loaded (and a scene played a few frames); nothing may crash, hang or reach the
// sanitizers.
//
// RONDO_FUZZ_INPUTS sets the number of inputs (the default keeps the ordinary test run short)
// and RONDO_FUZZ_SEED the seed, so that a long run can be split over processes;
// scripts/fuzz-content.sh runs a million inputs that way on the sanitizer build.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "Persistence/Progression.h"
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"
#include "support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Copies the game's content into a scratch directory, damages one text per input and hands it to
// the code that reads it. Mutator edits a JSON tree, writes it out as text and then swaps raw text
// in for its placeholders. The test loop draws the kind of input from the same random stream,
// writes mutated content files over the copy and restores the shared ones afterwards, so that
// damage does not pile up. A long-lived Engine plays scenes and prefabs and is replaced at
// intervals, while Watchdog, fed at the start of each input, aborts the process if one runs too
// long.
const char* SCRIPTS[] = {
    R"([{"time": 0.01, "kind": "tap", "world": [0.5, 1.5]},
        {"time": 0.02, "kind": "drag", "world": [0, 0], "to": [2, 0], "duration": 0.05},
        {"time": 0.03, "kind": "key", "key": "escape"}, {"time": 0.04, "kind": "focus", "value": false},
        {"time": 0.05, "kind": "down", "screen": [10, 20], "pointer": 2}, {"time": 0.06, "kind": "pause", "value": true}])",
    R"([{"time": 0, "kind": "move", "world": [-3, 0]}, {"time": 0, "kind": "up", "world": [3, 0], "pointer": -1}])",
};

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
// How many levels Expand nests, for bare brackets as well as for scene objects. At 60000 the
// nested objects alone make about four megabytes of text, at 68 characters a level.
const int DEPTHS[] = {10, 127, 128, 129, 500, 5000, 60000};

// Makes damaged text from a valid tree. All its choices come from one generator, so the order of
// calls is part of the result: an extra Pick anywhere changes every input after it for the same
// seed.
class Mutator {
public:
    explicit Mutator(uint64_t seed) : _random(seed) {}

    // Works in two stages: one to four edits on a copy of the tree, then damage to the text
    // itself. The copy matters because the caller mutates the same original again and again.
    std::string Mutate(const Json& original) {
        Json j = original;
        for (size_t k = 0, n = 1 + Pick(4); k < n; ++k) MutateTree(j);
        // The replace handler keeps dump from throwing on a string that is not valid UTF-8, which
        // is what the default handler does.
        std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
        // Expanding comes before the byte damage, so a cut or a stray byte can also land inside a
        // deep nest or a huge list.
        Expand(text);
        // Three inputs in ten get damaged bytes; the other seven keep the text as expanded.
        switch (Pick(10)) {
            case 0:
                // The size plus one makes both ends possible: an empty text and an uncut one.
                text.resize(Pick(text.size() + 1));
                break;  // truncated
            case 1:
                for (size_t k = 0, n = 1 + Pick(4); k < n; ++k)
                    text.insert(Pick(text.size() + 1), InvalidUtf8());
                break;
            case 2:
                // Pick(0) returns 0, and writing to text[0] of an empty string is undefined, hence
                // the check.
                if (!text.empty()) text[Pick(text.size())] = static_cast<char>(Pick(256));
                break;
            default:
                break;
        }
        return text;
    }
    // Gives an index from 0 to n - 1. For n of 0 it returns 0 without drawing, because n - 1 would
    // wrap round to the largest size_t.
    size_t Pick(size_t n) {
        return n ? std::uniform_int_distribution<size_t>(0, n - 1)(_random) : 0;
    }

private:
    // Walks down from the root, going on from a filled container four times in five, and replaces
    // the value it stops at. The root itself can therefore be replaced, and a later edit can fall
    // inside an earlier replacement.
    void MutateTree(Json& j) {
        Json* at = &j;
        for (int depth = 0; depth < 16; ++depth) {
            if (at->is_object() && !at->empty() && Pick(5) != 0) {
                auto it = at->begin();
                std::advance(it, static_cast<long>(Pick(at->size())));
                // One step in ten through an object drops the chosen key instead. The walk must
                // end there, since the erased element's iterator is no longer valid.
                if (Pick(10) == 0) {
                    at->erase(it.key());
                    return;
                }
                at = &it.value();
            } else if (at->is_array() && !at->empty() && Pick(5) != 0) {
                at = &(*at)[Pick(at->size())];
            } else {
                // Reached at a plain value, at an empty container, or one time in five at a filled
                // one.
                break;
            }
        }
        *at = Replacement(*at);
    }

    // Picks one of fourteen kinds of value with equal chance. What a tree cannot hold, or would be
    // costly to build as one, is returned as a marker string for Expand.
    Json Replacement(const Json& was) {
        switch (Pick(14)) {
            case 0:
                return nullptr;
            case 1:
                return static_cast<int>(Pick(2000)) - 1000;
            case 2:
                // dump writes this marker with its quotes, and Expand looks for it with them, so
                // the whole string gives way to a bare number.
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
                return Pick(2) ? "../../../../etc/passwd" : "/proc/self/environ";
            case 10:
                return Json::array({1, "x", nullptr, Json::object()});
            case 11:
                return std::string(Pick(5000), 'x');
            case 12:  // the same value, one level deeper
                // With 5 as the old value this gives [5] or {"type": "Nope", "v": 5}, so valid
                // data turns up in a place where it is not expected.
                return Pick(2) ? Json::array({was}) : Json{{"type", "Nope"}, {"v", was}};
            default:
                return Pick(2) ? Json(true) : Json("Nope");
        }
    }

    // Puts the raw texts in for the placeholders.
    void Expand(std::string& text) {
        // Calls make once for each marker found, so two markers of the same kind in one text get
        // separate draws.
        auto replaceAll = [&](const std::string& key, auto make) {
            for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
                std::string with = make();
                text.replace(at, key.size(), with);
                // Steps over the inserted text, which may be megabytes long, so that the search
                // does not read it again.
                at += with.size();
            }
        };
        replaceAll("\"@@NUM@@\"",
                   [&] { return std::string(RAW_NUMBERS[Pick(std::size(RAW_NUMBERS))]); });
        replaceAll("\"@@DEEP@@\"", [&] {
            int depth = DEPTHS[Pick(std::size(DEPTHS))];
            // One nest in four is left open and ends right after the 0, so the parser meets the
            // end of the text at full depth.
            bool closed = Pick(4) != 0;
            // At depth 2 the closed forms are [[0]] and {"a":{"a":0}}.
            std::string open = Pick(2) ? "[" : "{\"a\":";
            std::string s;
            for (int i = 0; i < depth; ++i) s += open;
            s += "0";
            if (closed)
                for (int i = 0; i < depth; ++i) s += open == "[" ? "]" : "}";
            return s;
        });
        // Nests well-formed scene objects, each the only child of the one above, with an empty
        // list at the bottom. The result is valid JSON, so here the depth itself is the test.
        replaceAll("\"@@CHILDREN@@\"", [&] {
            int depth = DEPTHS[Pick(std::size(DEPTHS))];
            std::string s;
            for (int i = 0; i < depth; ++i)
                s += R"([{"name": "n", "components": [{"type": "Transform"}], "children": )";
            s += "[]";
            for (int i = 0; i < depth; ++i) s += "}]";
            return s;
        });
        replaceAll("\"@@HUGE@@\"", [&] {
            // From 1000 to 100999 zeros; three of them would read [0,0,0].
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
        // An entry that starts with a zero byte looks empty as a C string, so that byte is built
        // by length instead.
        return *b ? std::string(b) : std::string(1, '\0');
    }

    // The test's own choices draw from this too. To repeat input 250, run the same seed from the
    // start with at least 251 inputs.
    std::mt19937_64 _random;
};

// Records a failure and still returns, because the fatal ASSERT macros work only in functions that
// return void.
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
    // The thread sees the flag only after its sleep, so the join can take about 200 ms.
    ~Watchdog() {
        _done = true;
        _thread.join();
    }
    // Restarts the clock for a new input. The test thread writes here while the watching thread
    // reads, which is why both fields are atomic.
    void Feed(uint64_t input) {
        _input = input;
        _fed = Clock::now().time_since_epoch().count();
    }

private:
    using Clock = std::chrono::steady_clock;
    void Watch() {
        while (!_done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            auto since = Clock::now().time_since_epoch().count() - _fed.load();
            if (std::chrono::duration<double>(Clock::duration(since)).count() > _limit) {
                std::fprintf(stderr, "input %llu ran for more than %.0f s: a hang\n",
                             static_cast<unsigned long long>(_input.load()), _limit);
                // A thread cannot stop another one that hangs, so the whole process ends, after
                // the input's number has been printed.
                std::abort();
            }
        }
    }
    double _limit;
    std::atomic<bool> _done{false};
    std::atomic<uint64_t> _input{0};
    // Starts at the time of construction, so the wait before the first Feed counts against the
    // limit too.
    std::atomic<Clock::rep> _fed{Clock::now().time_since_epoch().count()};
    // Must stay the last member: members are initialised in this order, and the thread reads the
    // others as soon as it starts.
    std::thread _thread;
};

// Base 0 takes decimal, 0x for hexadecimal and a leading 0 for octal. Unset or empty gives the
// fallback, while text that is no number gives 0.
uint64_t EnvNumber(const char* name, uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 0) : fallback;
}

TEST(ContentFuzz, MutatedFilesNeverCrash) {
    const uint64_t inputs = EnvNumber("RONDO_FUZZ_INPUTS", 300);
    const uint64_t seed = EnvNumber("RONDO_FUZZ_SEED", 0x21);
    // The seed in the name keeps processes with different seeds out of each other's files. A
    // leftover directory goes first, because fs::copy reports an error for files that already
    // exist.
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
    // The exact bytes are kept beside the trees, so that restoring a file puts back its own text
    // and not a reformatted dump.
    std::map<std::string, std::string> originalText;
    for (auto& [f, j] : originals) {
        std::ifstream in(dir / f, std::ios::binary);
        originalText[f] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    auto write = [&](const std::string& f, const std::string& text) {
        // The stream is a temporary and closes at the end of this statement, so the text is in the
        // file before anything loads it.
        std::ofstream(dir / f, std::ios::binary | std::ios::trunc) << text;
    };

    Debug::SetQuiet(true);
    Mutator mutator(seed);
    // Generous: a loaded machine runs the sanitizer build many times slower than usual.
    Watchdog watchdog(300);
    std::unique_ptr<Engine> engine;
    int fuzzIndex = -1;
    auto startEngine = [&] {
        // The old engine must be gone before the next is built; assigning straight from
        // make_unique would have both alive for a moment.
        engine.reset();
        engine = std::make_unique<Engine>(testsupport::TestOptions(true, dir.string()));
        std::string error;
        ASSERT_TRUE(engine->Initialize(error)) << error;
        // Each new engine needs this entry again. It goes in after Initialize, and its index is
        // taken from the end of the list.
        engine->buildList().push_back({"Fuzz", "scenes/Fuzz.scene.json"});
        fuzzIndex = static_cast<int>(engine->buildList().size()) - 1;
    };
    startEngine();
    uint64_t played = 0;
    double slowest = 0;
    uint64_t slowestInput = 0;
    auto inputStart = std::chrono::steady_clock::now();
    for (uint64_t i = 0; i < inputs; ++i) {
        auto now = std::chrono::steady_clock::now();
        // The time since the last start belongs to the input before, hence i - 1, and input 0 has
        // nothing to report.
        if (double took = std::chrono::duration<double>(now - inputStart).count();
            i > 0 && took > slowest) {
            slowest = took;
            slowestInput = i - 1;
        }
        inputStart = now;
        watchdog.Feed(i);
        // Renews the engine at inputs 199, 399 and so on, which limits how much state one engine
        // gathers.
        if (i % 200 == 199) startEngine();
        // Of twenty draws, seven go to scenes, four to prefabs, two to settings, three to input
        // scripts and four to saves.
        switch (mutator.Pick(20)) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
            case 6: {  // a scene, loaded and played
                const std::string& from = scenes[mutator.Pick(scenes.size())];
                write("scenes/Fuzz.scene.json", mutator.Mutate(originals[from]));
                SceneManager::LoadScene(fuzzIndex, LoadSceneMode::Single);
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
                // Needed on both sides of the run: here so that the damaged file is read, and
                // after the restore so that it does not stay loaded for later inputs.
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
                    // The shared engine steps aside, since e is a second Engine and SceneManager
                    // is reached through static calls.
                    engine.reset();
                    Engine e(testsupport::TestOptions(mutator.Pick(4) == 0, dir.string()));
                    std::string error;
                    // A refused file is a fair outcome here, unlike in startEngine. Damaged
                    // settings can also leave no scenes, and then there is no scene 0 to load.
                    if (e.Initialize(error) && SceneManager::sceneCountInBuildSettings() > 0) {
                        SceneManager::LoadScene(0, LoadSceneMode::Single);
                        e.RunFrames(1);
                    }
                }
                write(f, originalText[f]);
                // Comes after the restore, so that the shared engine reads the intact settings.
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
                // The time limit ends the loop even when a mutated time or duration keeps the
                // script from finishing.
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
                // Whatever the damaged save did to it, the object must still be able to write
                // itself out.
                EXPECT_FALSE(p.Serialize().empty());
                break;
            }
        }
    }
    engine.reset();
    Debug::SetQuiet(false);
    fs::remove_all(dir);
    // Fails a run in which no scene or prefab was played, such as one with 0 inputs.
    EXPECT_GT(played, 0u);
    std::printf("%llu inputs; the slowest, input %llu, took %.3f s\n",
                static_cast<unsigned long long>(inputs),
                static_cast<unsigned long long>(slowestInput), slowest);
}

}  // namespace
