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

struct BadCase {
    const char* name;
    const char* scene;     // the scene file's text
    const char* expected;  // a part of the first error
};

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

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class ContentErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(ContentErrors, NameFileObjectAndField) {
    namespace fs = std::filesystem;
    fs::path dir =
        fs::path(::testing::TempDir()) / (std::string("rondo-bad-content-") + GetParam().name);
    fs::create_directories(dir / "assets");
    std::ofstream(dir / "bad.scene.json") << GetParam().scene;
    std::ofstream(dir / "assets/Bad.asset.json")
        << R"({"type": "TestConfig", "tuning": {"gain": "loud"}})";

    Engine e(testsupport::TestOptions(false, dir.string()));
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<std::string> errors;
    ContentLoader::LoadSceneObjects(e.assets(), "bad.scene.json", roots, errors);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find(GetParam().expected), std::string::npos) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Table, ContentErrors, ::testing::ValuesIn(CASES),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ContentErrorsInScenes, ABadSceneLoadsWithDefaultsAndLogsTheError) {
    Engine e(testsupport::TestOptions(false, RONDO_FIXTURES_DIR "/content"));
    std::string error;
    ASSERT_TRUE(e.Initialize(error));
    testsupport::LogCapture log;
    auto& logged = log.texts;
    Scene s = SceneManager::LoadScene("BadField");
    ASSERT_TRUE(s.isLoaded());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("scenes/BadField.scene.json: object 'Broken', field 'Recorder.tag'"),
              std::string::npos);
    std::vector<GameObject*> roots;
    s.GetRootGameObjects(roots);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->GetComponent<coretest::Recorder>()->tag, "r")
        << "the field keeps its default";
}

TEST(ContentErrorsInSettings, ProjectSettingsNameTheField) {
    ProjectSettings s;
    std::string error;
    EXPECT_FALSE(s.Parse(nlohmann::json::parse(R"({"fixedStep": -1})"), "project.json", error));
    EXPECT_EQ(error, "project.json: field 'fixedStep': expected seconds from 0.0001 to 1");
    EXPECT_FALSE(s.Parse(nlohmann::json::parse(R"({"layerCollisionMatrix": {"Lava": []}})"),
                         "project.json", error));
    EXPECT_EQ(error, "project.json: field 'layerCollisionMatrix': unknown layer 'Lava'");
    EXPECT_FALSE(s.Parse(nlohmann::json::parse(R"({"fixedstep": 1})"), "project.json", error));
    EXPECT_EQ(error, "project.json: field 'fixedstep': unknown field");
    EXPECT_FALSE(s.Parse(nlohmann::json::parse(R"({"input": {"eventMask": ["Default", "Lava"]}})"),
                         "project.json", error));
    EXPECT_EQ(error, "project.json: field 'input.eventMask': unknown layer \"Lava\"");
    EXPECT_FALSE(
        s.Parse(nlohmann::json::parse(R"({"audio": {"mixerLead": -0.1}})"), "project.json", error));
    EXPECT_EQ(error, "project.json: field 'audio': mixerLead must be from 0 to 1 second");
    for (const char* ceiling : {"0.5", "-20", "\"-1\""}) {
        ProjectSettings fresh;
        EXPECT_FALSE(fresh.Parse(
            nlohmann::json::parse(std::string(R"({"audio": {"masterCeiling": )") + ceiling + "}}"),
            "project.json", error))
            << ceiling;
        EXPECT_EQ(error, "project.json: field 'audio': masterCeiling must be from -12 to 0 dBFS");
    }
}

TEST(ContentErrorsInSettings, TheEventMaskHoldsTheNamedLayersOnly) {
    ProjectSettings s;
    std::string error;
    auto layers = R"("layers": ["Default", "TransparentFX", "Ignore Raycast", "Ball", "Block"])";
    ASSERT_TRUE(s.Parse(nlohmann::json::parse(std::string("{") + layers + "}"), "p.json", error))
        << error;
    EXPECT_EQ(s.eventMask, ~(1u << 2)) << "by default every layer but Ignore Raycast";
    ASSERT_TRUE(s.Parse(nlohmann::json::parse(std::string("{") + layers +
                                              R"(, "input": {"eventMask": ["Default", "Block"]}})"),
                        "p.json", error))
        << error;
    EXPECT_EQ(s.eventMask, (1u << 0) | (1u << 4));
}

}  // namespace
