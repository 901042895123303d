// What a small content file can make the loader build: objects (nested prefab instances fan
// out: thirty prefabs that each hold two of the next are 2^30 objects), and errors (a list of
// 20 007 parameters of one name once gave one error per earlier duplicate, 4.9 GB of log). Each
// is bounded: one error saying so, and a file's errors shown as the first few and a count.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string Repeated(const std::string& item, size_t n) {
    std::string s;
    s.reserve((item.size() + 1) * n);
    for (size_t i = 0; i < n; ++i) (s += i ? "," : "") += item;
    return s;
}

std::map<std::string, std::string> PrefabFanOut(int levels) {
    std::map<std::string, std::string> files{{"prefabs/P0.prefab.json", R"({"name": "P0"})"}};
    for (int k = 1; k < levels; ++k) {
        std::string inner =
            R"({"prefab": "prefabs/P)" + std::to_string(k - 1) + R"(.prefab.json"})";
        files["prefabs/P" + std::to_string(k) + ".prefab.json"] =
            R"({"name": "P)" + std::to_string(k) + R"(", "children": [)" + inner + "," + inner +
            "]}";
    }
    files["scenes/S.scene.json"] = R"({"objects": [{"prefab": "prefabs/P)" +
                                   std::to_string(levels - 1) + R"(.prefab.json"}]})";
    return files;
}

TEST(ClaimedSizes, ObjectsAndErrorsOfOneFileAreBounded) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        const char* expected;  // in one of the errors
        size_t maxRoots;       // objects the scene may still have built
    };
    const Case cases[] = {
        {"thirty prefabs, each two of the next", PrefabFanOut(30), "a file can build", 1},
        {"20 010 cameras in one scene",
         {{"scenes/S.scene.json",
           R"({"objects": [)" +
               Repeated(R"({"name": "C", "components": [{"type": "Camera"}]})", 20010) + "]}"}},
         "more than 10000 objects in one file",
         MAX_OBJECTS_PER_FILE},
        {"20 007 parameters of one name",
         {{"anim/Many.controller.json",
           R"({"type": "AnimatorController", "parameters": [)" +
               Repeated(R"({"name": "Same", "kind": "Bool"})", 20007) +
               R"(], "layers": [{"name": "L", "states": [{"name": "A"}]}]})"},
          {"scenes/S.scene.json",
           R"({"objects": [{"name": "A", "components": [{"type": "Animator", "controller": "anim/Many.controller.json"}]}]})"}},
         "more errors are not shown",
         1},
    };
    for (const Case& c : cases) {
        fs::path dir = testsupport::PerTestPath("rondo-sizes");
        fs::remove_all(dir);
        for (auto& [name, text] : c.files) {
            fs::create_directories((dir / name).parent_path());
            std::ofstream(dir / name) << text;
        }
        Engine e(testsupport::TestOptions(false, dir.string()));
        std::vector<std::unique_ptr<GameObject>> roots;
        std::vector<std::string> errors;
        ContentLoader::LoadSceneObjects(e.assets(), "scenes/S.scene.json", roots, errors);
        EXPECT_LE(errors.size(), MAX_ERRORS_SHOWN + 1) << c.name;
        bool found = false;
        for (auto& error : errors) found |= error.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << c.name << ": " << (errors.empty() ? "no error" : errors.back());
        EXPECT_LE(roots.size(), c.maxRoots) << c.name;
    }
}

}  // namespace
