// Hostile content: whatever a file holds, loading ends with errors naming the file and field,
// never with a crash, a hang or a read outside the content folder; and the frame survives a
// throwing component and settings that would make it run for ever.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Recorder.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Feeds malformed, oversized and misplaced content to the scene loader, engine start-up, asset
// loading and the plain file reader, and checks both that they refuse it and what the error says.
// HOSTILE_CASES drives one parameterised scene test, with Repeat building the huge inputs, while
// the later file tests mostly lay out a fresh folder through ContentDir and open an engine on it.
// The last tests run frames instead: Thrower and FixedCounter count their own calls, which shows
// when the engine stops calling a component and how many fixed steps it allows.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct HostileCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // A function and not a string, so the large texts are built when their case runs and not when
    // the table is set up.
    std::function<std::string()> scene;  // the scene file's text
    const char* expected;                // a part of the first error
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

// The number cases go down in size to hit different checks: 1e400 is beyond a double and fails in
// the parser, 1e300 fits a double but not a float, and 1e30 fits a float but lies outside the
// permitted coordinates.
const HostileCase HOSTILE_CASES[] = {
    {"DeepChildren",
     [] {
         // Each repeat opens an object and a list, and the second Repeat closes them all, so the
         // text is balanced and depth is the one thing wrong with it.
         return R"({"objects": [)" + Repeat(R"({"name": "a", "children": [)", 60000) +
                Repeat("]}", 60000) + "]}";
     },
     "bad.scene.json: not valid JSON: nested deeper than 128 levels"},
    {"DeepListInAField",
     [] {
         // The brackets are never closed. Since the expected error is about depth, the limit has
         // to trip while the text is being read, before its end is reached.
         return R"({"objects": [{"name": "Ball", "components": [{"type": "Recorder", "others": )" +
                Repeat("[", 100000);
     },
     "bad.scene.json: not valid JSON: nested deeper than 128 levels"},
    {"NumberTooLargeForADouble",
     [] { return std::string(R"({"objects": [{"name": "Ball", "position": [1e400, 0]}]})"); },
     "bad.scene.json: not valid JSON: "},
    {"PositionTooLargeForAFloat",
     [] { return std::string(R"({"objects": [{"name": "Ball", "position": [1e300, 0]}]})"); },
     "bad.scene.json: object 'Ball', field 'position': expected [x, y] or [x, y, z]"},
    {"PositionFarOut",
     [] { return std::string(R"({"objects": [{"name": "Ball", "position": [1e30, 0]}]})"); },
     "bad.scene.json: object 'Ball', field 'position': expected coordinates from -1000000 to "
     "1000000"},
    {"ScaleFarOut", [] { return std::string(R"({"objects": [{"name": "Ball", "scale": 1e20}]})"); },
     "bad.scene.json: object 'Ball', field 'scale': expected a scale from -1000000 to 1000000"},
    {"AbsoluteAssetPath",
     [] {
         return std::string(
             R"({"objects": [{"name": "User", "components": [{"type": "ConfigUser", "config": "/etc/passwd"}]}]})");
     },
     "object 'User', field 'ConfigUser.config': '/etc/passwd': an absolute path is refused"},
    {"DotDotAssetPath",
     [] {
         // The first ".." cancels "assets", which leaves three of the four; that is why the
         // expected message shows a shorter path than the one written here.
         return std::string(
             R"({"objects": [{"name": "User", "components": [{"type": "ConfigUser", "config": "assets/../../../../etc/passwd"}]}]})");
     },
     "object 'User', field 'ConfigUser.config': '../../../etc/passwd': '..' is refused"},
    {"AbsolutePrefabPath",
     [] { return std::string(R"({"objects": [{"name": "P", "prefab": "/proc/self/environ"}]})"); },
     "object 'P', field 'prefab': '/proc/self/environ': an absolute path is refused"},
    {"IntegerThatDoesNotFit",
     [] {
         // The scene itself is fine and the fault sits in the asset it refers to, so the error
         // must name that file. 4294967296 is 2^32, one more than 32 unsigned bits can hold, and
         // steps[1] is the second entry.
         return std::string(
             R"({"objects": [{"name": "User", "components": [{"type": "ConfigUser", "config": "assets/Big.asset.json"}]}]})");
     },
     "assets/Big.asset.json: object 'TestConfig', field 'TestConfig.tuning.steps[1]': the number "
     "4294967296 does not fit"},
    {"HugeListIsShownBySize",
     [] {
         // 99999 times "0," and a last "0" make 100000 entries, the count that the message gives
         // in place of the list.
         std::string list = "[" + Repeat("0,", 99999) + "0]";
         return R"({"objects": [{"name": "Ball", "components": [{"type": "Recorder", "tag": )" +
                list + "}]}]}";
     },
     "field 'Recorder.tag': expected a string, got a list of 100000"},
};

class HostileContent : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileContent, IsAnErrorNamingTheFileAndField) {
    fs::path dir = testsupport::PerTestPath("rondo-hostile");
    fs::create_directories(dir / "assets");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // loader opens it.
    std::ofstream(dir / "bad.scene.json") << GetParam().scene();
    std::ofstream(dir / "assets/Big.asset.json")
        << R"({"type": "TestConfig", "tuning": {"steps": [1, 4294967296]}})";

    // The engine is constructed but not initialised; the test needs just its asset database,
    // rooted at this folder.
    Engine e(testsupport::TestOptions(false, dir.string()));
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<std::string> errors;
    ContentLoader::LoadSceneObjects(e.assets(), "bad.scene.json", roots, errors);
    // Fatal, because the lines below call front(), which is undefined on an empty vector.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find(GetParam().expected), std::string::npos) << errors.front();
    // Bounded: an error never carries the whole bad value, nor what a refused path holds.
    EXPECT_LT(errors.front().size(), 400u);
    // A usual passwd file begins with this text, so finding it would mean a refused path had been
    // read.
    EXPECT_EQ(errors.front().find("root:"), std::string::npos) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Table, HostileContent, ::testing::ValuesIn(HOSTILE_CASES),
                         [](const auto& p) { return std::string(p.param.name); });

// A content folder with the given files.
fs::path ContentDir(const std::map<std::string, std::string>& files) {
    fs::path dir = testsupport::PerTestPath("rondo-content");
    // Some tests call this several times in a loop, and clearing the folder keeps the files or
    // links of one round out of the next.
    fs::remove_all(dir);
    for (auto& [name, text] : files) {
        // Creates the subfolders that a name like "real/Good.asset.json" needs; for a bare file
        // name this is the content folder itself.
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
    }
    return dir;
}

TEST(HostileSettings, EveryJsonFaultOfProjectAndBuildFilesNamesTheFile) {
    // Some values are not accepted by the parser at all (1e400), while others are valid JSON that
    // the field's own check turns down: 1e-7 is below the shortest step of 0.0001, and 1e300 is no
    // usable integer.
    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    } cases[] = {
        {"project.json", R"({"fixedStep": 1e400})", "project.json: not valid JSON"},
        {"build.json", R"({"scenes": [1e400]})", "build.json: not valid JSON"},
        {"project.json", R"({"fixedStep": 1e-7})",
         "project.json: field 'fixedStep': expected seconds from 0.0001 to 1"},
        {"project.json", R"({"fixedStep": 0.02, "maximumDeltaTime": 1e9})",
         "field 'maximumDeltaTime'"},
        {"project.json", R"({"audio": {"sampleRate": 1e300}})",
         "project.json: field 'audio.sampleRate': expected an integer"},
        {"project.json", R"({"audio": {"dspBufferSize": 1000000000}})",
         "project.json: field 'audio.dspBufferSize'"},
        {"build.json", R"({"scenes": ["/etc/passwd"]})",
         "build.json: field 'scenes': '/etc/passwd': an absolute path"},
        {"build.json", R"({"scenes": ["scenes/../../x.scene.json"]})",
         "build.json: field 'scenes': 'scenes/../../x.scene.json': '..'"},
    };
    for (const Case& c : cases) {
        fs::path dir = ContentDir({{c.file, c.text}});
        Engine e(testsupport::TestOptions(false, dir.string()));
        std::string error;
        EXPECT_FALSE(e.Initialize(error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " gave: " << error;
        // The message has to stay on a single line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(HostileFiles, SymbolicLinksOutOfTheFolderAreRefusedAndLinksWithinFollowed) {
    fs::path outside = testsupport::PerTestPath("rondo-outside");
    fs::create_directories(outside);
    // The number 99 serves as a marker: it occurs in the outside file, so an error containing it
    // would have leaked what the link points to.
    std::ofstream(outside / "Secret.asset.json") << R"({"type": "TestConfig", "bpm": 99})";
    fs::path dir = ContentDir({{"real/Good.asset.json", R"({"type": "TestConfig", "bpm": 77})"}});
    fs::create_directories(dir / "assets");
    fs::create_symlink(outside / "Secret.asset.json", dir / "assets/Out.asset.json");
    fs::create_symlink(dir / "real/Good.asset.json", dir / "assets/In.asset.json");
    // Links a whole folder, so in "elsewhere/Secret.asset.json" the last part is an ordinary file
    // and the link is further up. Checking just the file itself would miss it.
    fs::create_symlink(outside, dir / "elsewhere");

    Engine e(testsupport::TestOptions(false, dir.string()));
    for (const char* path : {"assets/Out.asset.json", "elsewhere/Secret.asset.json"}) {
        std::vector<std::string> errors;
        EXPECT_EQ(e.assets().Load(path, &errors), nullptr) << path;
        // Fatal, because errors[0] is read next; it also requires one refusal to give one message.
        ASSERT_EQ(errors.size(), 1u) << path;
        EXPECT_NE(errors[0].find("leads outside the content folder"), std::string::npos)
            << errors[0];
        EXPECT_EQ(errors[0].find("99"), std::string::npos) << errors[0];
    }
    std::vector<std::string> errors;
    auto in = e.assets().Load<coretest::TestConfig>("assets/In.asset.json", &errors);
    ASSERT_NE(in, nullptr) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(in->bpm, 77);
}

// The project settings and the build list are content files like any other: a link that leads
// out of the folder is refused before anything is read through it.
TEST(HostileFiles, SettingsFilesLinkedOutOfTheFolderAreRefused) {
    fs::path outside = testsupport::PerTestPath("rondo-outside");
    fs::create_directories(outside);
    // Valid JSON with a scene list, so the refusal has to come from the link and not from the
    // text. Secret99 is the marker that must not appear in the error.
    std::ofstream(outside / "secret.json") << R"({"scenes": ["scenes/Secret99.scene.json"]})";
    for (const char* file : {"project.json", "build.json"}) {
        // Rebuilding the folder also removes the link of the previous round. remove_all deletes a
        // link itself and does not follow it, so the outside file survives.
        fs::path dir = ContentDir({{"scenes/A.scene.json", R"({"objects": []})"}});
        fs::create_symlink(outside / "secret.json", dir / file);
        Engine e(testsupport::TestOptions(false, dir.string()));
        std::string error;
        EXPECT_FALSE(e.Initialize(error)) << file << " was read through the link";
        EXPECT_NE(error.find("leads outside the content folder"), std::string::npos) << error;
        EXPECT_EQ(error.find("Secret99"), std::string::npos) << error;
    }
}

TEST(HostileFiles, AFifoOrAFolderInPlaceOfAFileIsNotReadAndDoesNotBlock) {
    fs::path dir = ContentDir({{"project.json", "{}"}});
    fs::create_directories(dir / "scenes");
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a loader
    // that opened it without checking its kind would hang the test.
    ASSERT_EQ(::mkfifo((dir / "scenes/Pipe.scene.json").c_str(), 0600), 0);
    fs::create_directories(dir / "scenes/Folder.scene.json");
    Engine e(testsupport::TestOptions(false, dir.string()));
    for (const char* path : {"scenes/Pipe.scene.json", "scenes/Folder.scene.json"}) {
        std::vector<std::unique_ptr<GameObject>> roots;
        std::vector<std::string> errors;
        EXPECT_FALSE(ContentLoader::LoadSceneObjects(e.assets(), path, roots, errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find("is not a regular file"), std::string::npos) << errors[0];
    }
}

TEST(HostileFiles, AFileOverTheLimitIsNotRead) {
    fs::path file = testsupport::PerTestPath("rondo-big", ".json");
    // 100 spaces and "{}" make 102 bytes: over the limit of 64 in the first read, under the 1024
    // of the second. The spaces are legal JSON, so size is the sole reason to refuse.
    std::ofstream(file) << Repeat(" ", 100) << "{}";
    std::string text, error;
    EXPECT_FALSE(ReadInputFile(file.string(), text, error, 64));
    EXPECT_NE(error.find("is larger than"), std::string::npos) << error;
    EXPECT_TRUE(ReadInputFile(file.string(), text, error, 1024)) << error;
    EXPECT_EQ(text.size(), 102u);
}

TEST(JsonExcerpts, StayShortWhateverTheValue) {
    nlohmann::json deep = nlohmann::json::array();
    nlohmann::json* at = &deep;
    // Indexing a null value turns it into an array holding one null, so each round goes a level
    // deeper. After 100 rounds there are 100 nested arrays with a null in the innermost.
    for (int i = 0; i < 100; ++i) at = &(*at)[0];
    std::string longText(100000, 'x');
    for (const nlohmann::json& j :
         {deep, nlohmann::json(longText), nlohmann::json::parse(R"({"a": [1, 2, 3]})")})
        EXPECT_LT(JsonExcerpt(j).size(), 80u) << JsonExcerpt(j);
    // Short values come through whole, and a string keeps its quotes, so "7" and 7 can be told
    // apart in a message.
    EXPECT_EQ(JsonExcerpt(nlohmann::json(7)), "7");
    EXPECT_EQ(JsonExcerpt(nlohmann::json("abc")), "\"abc\"");
}

// ---- the frame -------------------------------------------------------------------------------

class Thrower : public Behaviour {
    RONDO_OBJECT(Thrower, Behaviour)
public:
    int updates = 0;
    void Update() override {
        // Counted before the throw, so the number tells how often Update was entered and not how
        // often it finished.
        ++updates;
        throw std::runtime_error("boom");
    }
};

class FixedCounter : public Behaviour {
    RONDO_OBJECT(FixedCounter, Behaviour)
public:
    long long steps = 0;
    void FixedUpdate() override { ++steps; }
};

class HardenedFrame : public testsupport::EngineTest {};

TEST_F(HardenedFrame, AThrowingComponentIsLoggedWithItsObjectAndDisabledWhenItKeepsThrowing) {
    testsupport::LogCapture logged;
    GameObject& go = GameObject::Create("Faulty");
    auto& thrower = go.AddComponent<Thrower>();
    // Sits on the same object as the thrower, to show that the exception costs neither its
    // neighbour nor the object their updates.
    auto& other = go.AddComponent<coretest::Recorder>();
    other.tag = "other";
    // The call list is shared between tests, so it is emptied to make the count below belong to
    // this one.
    coretest::Calls().clear();
    // Five frames beyond the limit: the thrower must stop at MAX_EXCEPTIONS while the recorder
    // goes on for all of them.
    for (int i = 0; i < Behaviour::MAX_EXCEPTIONS + 5; ++i) Step();

    EXPECT_EQ(thrower.updates, Behaviour::MAX_EXCEPTIONS);
    EXPECT_FALSE(thrower.enabled());
    // The rest of the frame went on every time.
    EXPECT_EQ(std::count(coretest::Calls().begin(), coretest::Calls().end(), "other.Update"),
              Behaviour::MAX_EXCEPTIONS + 5);
    ASSERT_FALSE(logged.texts.empty());
    EXPECT_EQ(logged.types.front(), LogType::Exception);
    EXPECT_EQ(logged.texts.front(), "Exception in Update of 'Faulty' (Thrower): boom");
    // Being the last text logged, the notice about disabling also shows that the component made no
    // further noise in the remaining frames.
    EXPECT_NE(logged.texts.back().find("'Faulty' (Thrower) is disabled"), std::string::npos)
        << logged.texts.back();
}

TEST_F(HardenedFrame, FixedStepsPerFrameAreCappedAndTheFixedClockSkipsAhead) {
    auto& counter = GameObject::Create("Counter").AddComponent<FixedCounter>();
    Time::SetFixedDeltaTime(1e-9);  // kept at the shortest allowed step
    EXPECT_DOUBLE_EQ(Time::fixedDeltaTime(), ProjectSettings::MIN_FIXED_STEP);
    Time::SetTimeScale(1e9);  // kept at the largest allowed scale
    EXPECT_DOUBLE_EQ(Time::timeScale(), Time::MAX_TIME_SCALE);
    // With time scaled up this far and the step at its minimum, a frame of one second asks for far
    // more fixed steps than the cap allows.
    Step(1.0);
    Step(1.0);
    EXPECT_LE(counter.steps, 2 * Engine::MAX_FIXED_STEPS);
    EXPECT_GT(counter.steps, 0);
    // The fixed clock may trail by one step at most, so the steps over the cap are dropped and not
    // saved up for later frames. The small addition allows for rounding.
    EXPECT_LE(Time::time() - Time::fixedTime(), Time::fixedDeltaTime() + 1e-9);
    // At ordinary settings every step still runs.
    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(0.02);
    // Taken after the settings are back to normal, so the capped steps above stay out of the
    // count.
    long long before = counter.steps;
    for (int i = 0; i < 60; ++i) Step(1.0 / 60);
    // 60 frames of 1/60 s make one second, which holds 50 steps of 0.02 s. One step either way is
    // allowed for time left over at the start and for rounding.
    EXPECT_NEAR(static_cast<double>(counter.steps - before), 50, 1);
}

}  // namespace

RONDO_REGISTER(Thrower);
RONDO_REGISTER(FixedCounter);
