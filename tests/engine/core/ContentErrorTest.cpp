// Bad content: every error names the file, the object and the field; nothing crashes.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Feeds broken scenes, a broken asset and broken project settings to the engine's loaders and
// compares the messages that come back. Each BadCase row is one run of the ContentErrors test,
// which writes the row's scene to disk and checks the first error ContentLoader::LoadSceneObjects
// collects. A further test takes a broken scene through SceneManager, to see that the scene still
// opens and the error reaches the log. The settings tests need no files: they hand JSON values
// straight to ProjectSettings::Parse and look at its result, its error text and the fields it
// leaves behind.
struct BadCase {
    const char* name;
    // Written to disk as it stands, so it need not be valid JSON: NotJson stops in the middle of a
    // list.
    const char* scene;     // the scene file's text
    // Matched as a substring, so a row may leave out the leading file name or the end of the
    // message.
    const char* expected;  // a part of the first error
};

// A row's name also becomes a directory name and a test name, so it must be unique and hold only
// letters, digits and underscores. List errors carry the index counted from 0: in BadListElement
// the null at 0 is accepted and "x" is reported as others[1].
const BadCase CASES[] = {
    {"WrongFieldType",
     R"({"objects": [{"name": "Ball", "components": [{"type": "Recorder", "tag": 7}]}]})",
     "bad.scene.json: object 'Ball', field 'Recorder.tag': expected a string, got 7"},
    {"UnknownField",
     R"({"objects": [{"name": "Ball", "components": [{"type": "Recorder", "speed": 2}]}]})",
     "bad.scene.json: object 'Ball', field 'Recorder.speed': unknown field"},
    {"UnknownComponent", R"({"objects": [{"name": "Ball", "components": [{"type": "Nope"}]}]})",
     "bad.scene.json: object 'Ball', field 'components': unknown component type 'Nope'"},
    {"DanglingRef",
     R"({"objects": [{"name": "Ball", "components": [{"type": "Recorder", "peer": {"ref": 9}}]}]})",
     "bad.scene.json: object 'Ball', field 'Recorder.peer': no object or component with id 9"},
    {"BadListElement",
     R"({"objects": [{"name": "Ball", "components": [{"type": "Recorder", "others": [null, "x"]}]}]})",
     "object 'Ball', field 'Recorder.others[1]': expected {\"ref\": id} or null"},
    {"UnknownObjectKey", R"({"objects": [{"name": "Ball", "colour": 1}]})",
     "bad.scene.json: object 'Ball', field 'colour': unknown field"},
    {"UnknownLayer", R"({"objects": [{"name": "Ball", "layer": "Lava"}]})",
     "object 'Ball', field 'layer': unknown layer 'Lava'"},
    {"MissingAsset",
     R"({"objects": [{"name": "User", "components": [{"type": "ConfigUser", "config": "assets/None.asset.json"}]}]})",
     "object 'User', field 'ConfigUser.config': assets/None.asset.json: no such content file"},
    {"BadAssetField",
     R"({"objects": [{"name": "User", "components": [{"type": "ConfigUser", "config": "assets/Bad.asset.json"}]}]})",
     "assets/Bad.asset.json: object 'TestConfig', field 'TestConfig.tuning.gain': expected a "
     "number"},
    // An event's operation must belong to one component of its target: the object's own
    // operations (SetActive) are not in reach of content.
    {"EventOperationOfTheObject",
     R"({"objects": [{"id": 1, "name": "Ball", "components": [{"type": "Recorder",
         "onPoke": [{"target": {"ref": 1}, "operation": "SetActive", "arg": false}]}]}]})",
     "bad.scene.json: object 'Ball', field 'Recorder.onPoke[0]': no component of object 'Ball' "
     "has an operation 'SetActive'"},
    {"EventComponentMissing",
     R"({"objects": [{"id": 1, "name": "Ball", "components": [{"type": "Recorder",
         "onPoke": [{"target": {"ref": 1}, "component": "ConfigUser", "operation": "Poke"}]}]}]})",
     "field 'Recorder.onPoke[0]': object 'Ball' has no component 'ConfigUser'"},
    {"EventComponentWithoutTheOperation",
     R"({"objects": [{"id": 1, "name": "Ball", "components": [{"type": "Recorder",
         "onPoke": [{"target": {"ref": 1}, "component": "Recorder", "operation": "Spin"}]}]}]})",
     "field 'Recorder.onPoke[0]': component 'Recorder' of object 'Ball' has no operation 'Spin'"},
    {"EventReceiverNotTold",
     R"({"objects": [{"id": 1, "name": "Ball", "components": [{"type": "ConfigUser"},
         {"type": "Recorder", "onPoke": [{"target": {"ref": 1}, "operation": "SetEnabled"}]}]}]})",
     "field 'Recorder.onPoke[0]': components 'ConfigUser' and 'Recorder' of object 'Ball' both "
     "have an operation 'SetEnabled'; name one in \"component\""},
    {"EventComponentTargetWithoutTheOperation",
     R"({"objects": [{"name": "Ball", "components": [{"type": "Recorder", "id": 2,
         "onPoke": [{"target": {"ref": 2}, "operation": "SetActive"}]}]}]})",
     "field 'Recorder.onPoke[0]': Recorder has no operation 'SetActive'"},
    {"NotJson", R"({"objects": [)", "bad.scene.json: not valid JSON"},
    {"NoObjects", R"({"things": []})", "bad.scene.json: a scene file needs {\"objects\": [...]}"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadCase.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class ContentErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(ContentErrors, NameFileObjectAndField) {
    namespace fs = std::filesystem;
    // A directory for each case keeps cases that run at the same time in separate processes from
    // overwriting each other's bad.scene.json.
    fs::path dir =
        fs::path(::testing::TempDir()) / (std::string("rondo-bad-content-") + GetParam().name);
    // Makes the case's own directory as well as assets; an ofstream creates no directories and
    // would fail silently.
    fs::create_directories(dir / "assets");
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // loader reads it.
    std::ofstream(dir / "bad.scene.json") << GetParam().scene;
    // Written for each case, though only BadAssetField names it. The scene there is sound, and the
    // error must name the asset file instead of the scene.
    std::ofstream(dir / "assets/Bad.asset.json")
        << R"({"type": "TestConfig", "tuning": {"gain": "loud"}})";

    Engine e(testsupport::TestOptions(false, dir.string()));
    // Declared after the engine, so the loaded objects are destroyed before it.
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<std::string> errors;
    ContentLoader::LoadSceneObjects(e.assets(), "bad.scene.json", roots, errors);
    // Must stop the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(errors.empty());
    // Only the first error counts; a row says nothing about errors that may follow it.
    EXPECT_NE(errors.front().find(GetParam().expected), std::string::npos) << errors.front();
}

// The generator puts the row's name in the test's name, such as
// Table/ContentErrors.NameFileObjectAndField/DanglingRef, where the default would be a bare index.
INSTANTIATE_TEST_SUITE_P(Table, ContentErrors, ::testing::ValuesIn(CASES),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ContentErrorsInScenes, ABadSceneLoadsWithDefaultsAndLogsTheError) {
    Engine e(testsupport::TestOptions(false, RONDO_FIXTURES_DIR "/content"));
    std::string error;
    ASSERT_TRUE(e.Initialize(error));
    // Set up after Initialize and before the load, so that the count below is about loading the
    // scene.
    testsupport::LogCapture log;
    // A reference, not a copy: the messages arrive later, and a copy taken now would stay empty.
    auto& logged = log.texts;
    Scene s = SceneManager::LoadScene("BadField");
    ASSERT_TRUE(s.isLoaded());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("scenes/BadField.scene.json: object 'Broken', field 'Recorder.tag'"),
              std::string::npos);
    std::vector<GameObject*> roots;
    s.GetRootGameObjects(roots);
    // The object with the bad field is kept, not dropped; the assertion also guards the index
    // below.
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->GetComponent<coretest::Recorder>()->tag, "r")
        << "the field keeps its default";
}

TEST(ContentErrorsInSettings, ProjectSettingsNameTheFieldAndWhatItShouldHold) {
    struct Case {
        const char* text;
        const char* error;  // after "project.json: field "
    } cases[] = {
        {R"([1])", "'(root)': expected an object"},
        {R"({"fixedstep": 1})", "'fixedstep': unknown field"},
        {R"({"fixedStep": -1})", "'fixedStep': expected seconds from 0.0001 to 1"},
        {R"({"fixedStep": "fast"})", "'fixedStep': expected a number, got \"fast\""},
        {R"({"fixedStep": 0.5, "maximumDeltaTime": 0.1})",
         "'maximumDeltaTime': expected seconds from the fixed step to 10"},
        {R"({"dragThreshold": -2})", "'dragThreshold': expected pixels from 0 to 10000"},
        {R"({"layers": ["Default", 7]})", "'layers[1]': expected a string, got 7"},
        {R"({"layers": "Default"})", "'layers': expected a list, got \"Default\""},
        {R"({"layerCollisionMatrix": {"Lava": []}})",
         "'layerCollisionMatrix': unknown layer 'Lava'"},
        {R"({"layerCollisionMatrix": {"Default": ["Lava"]}})",
         "'layerCollisionMatrix': unknown layer 'Lava'"},
        {R"({"layerCollisionMatrix": {"Default": "Default"}})",
         "'layerCollisionMatrix.Default': expected a list, got \"Default\""},
        {R"({"input": {"eventMask": ["Default", "Lava"]}})",
         "'input.eventMask': unknown layer \"Lava\""},
        {R"({"input": {"mask": []}})", "'input.mask': unknown field"},
        {R"({"audio": 48000})", "'audio': expected an object, got 48000"},
        {R"({"audio": {"rate": 48000}})", "'audio.rate': unknown field"},
        {R"({"audio": {"sampleRate": 44100.5}})",
         "'audio.sampleRate': expected an integer, got 44100.5"},
        {R"({"audio": {"sampleRate": 4000}})",
         "'audio.sampleRate': expected a sample rate from 8000 to 192000 Hz"},
        {R"({"audio": {"mixerLead": -0.1}})", "'audio.mixerLead': expected seconds from 0 to 1"},
        {R"({"audio": {"realVoices": 0}})", "'audio.realVoices': expected 1 to 4096 voices"},
        {R"({"audio": {"speakerMode": 2}})", "'audio.speakerMode': expected a string, got 2"},
        {R"({"audio": {"masterCeiling": 0.5}})",
         "'audio.masterCeiling': expected dBFS from -12 to 0"},
        {R"({"audio": {"masterCeiling": -20}})",
         "'audio.masterCeiling': expected dBFS from -12 to 0"},
        {R"({"audio": {"masterCeiling": "-1"}})",
         "'audio.masterCeiling': expected a number, got \"-1\""},
    };
    // Settings and error text are new for each case, so nothing carries over from the one before.
    for (const Case& c : cases) {
        ProjectSettings s;
        std::string error;
        // json::parse throws on malformed text, so each case must be well-formed JSON that is
        // wrong only in content. A limit may depend on another field: maximumDeltaTime 0.1 is
        // refused because fixedStep is 0.5 in the same text.
        EXPECT_FALSE(s.Parse(nlohmann::json::parse(c.text), "project.json", error)) << c.text;
        // Compared whole, unlike the scene table, so any change of wording in these messages shows
        // up here.
        EXPECT_EQ(error, std::string("project.json: field ") + c.error) << c.text;
    }
}

// Parse takes all of a file or none of it. Here fixedStep 0.01 and sampleRate 44100 are acceptable
// by themselves, but realVoices 0 is below its minimum of 1, so both keep their defaults, 0.02 and
// 48000.
TEST(ContentErrorsInSettings, AFileWithABadFieldChangesNoSetting) {
    ProjectSettings s;
    std::string error;
    EXPECT_FALSE(
        s.Parse(nlohmann::json::parse(
                    R"({"fixedStep": 0.01, "audio": {"sampleRate": 44100, "realVoices": 0}})"),
                "project.json", error));
    EXPECT_EQ(s.fixedStep, 0.02);
    EXPECT_EQ(s.audio.sampleRate, 48000);
    // Uses the same object again: after a refused file, a good one still applies.
    ASSERT_TRUE(s.Parse(nlohmann::json::parse(R"({"audio": {"sampleRate": 44100}})"),
                        "project.json", error))
        << error;
    EXPECT_EQ(s.audio.sampleRate, 44100);
    EXPECT_EQ(s.audio.dspBufferSize, 512) << "a field left out keeps its default";
}

TEST(ContentErrorsInSettings, TheEventMaskHoldsTheNamedLayersOnly) {
    ProjectSettings s;
    std::string error;
    auto layers = R"("layers": ["Default", "TransparentFX", "Ignore Raycast", "Ball", "Block"])";
    ASSERT_TRUE(s.Parse(nlohmann::json::parse(std::string("{") + layers + "}"), "p.json", error))
        << error;
    // A layer's bit is its position in the layers list. Ignore Raycast is at 2, so the mask is
    // 0xFFFFFFFB, with the bits beyond the five named layers set too.
    EXPECT_EQ(s.eventMask, ~(1u << 2)) << "by default every layer but Ignore Raycast";
    ASSERT_TRUE(s.Parse(nlohmann::json::parse(std::string("{") + layers +
                                              R"(, "input": {"eventMask": ["Default", "Block"]}})"),
                        "p.json", error))
        << error;
    // Default is at 0 and Block at 4, giving 1 + 16 = 17. The list replaces the default mask and
    // does not add to it, so Ball, at 3, is now off.
    EXPECT_EQ(s.eventMask, (1u << 0) | (1u << 4));
}

}  // namespace
