// An asset that cannot be loaded is reported once and remembered as failed for the rest of the
// scene: its users get nothing, without a read or a message each (a refused table once was
// read again by every text that named it). The next scene load tries it again.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class FailedAssets : public testsupport::EngineTest {};

TEST_F(FailedAssets, AreReportedOnceASceneHoweverManyUseThem) {
    struct Case {
        const char* name;
        const char* file;  // what is in the asset's place
        std::string text;
        const char* field;  // a component field naming the asset
    };
    const Case cases[] = {
        {"a picture that is not one", "sprites/Bad.png", "not a picture",
         R"({"type": "SpriteRenderer", "sprite": "sprites/Bad.png"})"},
        {"an asset of bad JSON", "anim/Bad.controller.json",
         "{\"type\": ", R"({"type": "Animator", "controller": "anim/Bad.controller.json"})"},
        {"a missing file", "unused.txt", "",
         R"({"type": "Animator", "controller": "anim/Missing.controller.json"})"},
        {"a prefab of bad JSON", "prefabs/Bad.prefab.json", "[", nullptr},
    };
    for (const Case& c : cases) {
        fs::path dir = testsupport::PerTestPath("rondo-failed");
        fs::remove_all(dir);
        fs::create_directories((dir / c.file).parent_path());
        std::ofstream(dir / c.file) << c.text;
        std::string objects;
        for (int i = 0; i < 29; ++i) {
            if (i) objects += ",";
            objects += c.field ? R"({"name": "User", "components": [)" + std::string(c.field) + "]}"
                               : std::string(R"({"prefab": "prefabs/Bad.prefab.json"})");
        }
        fs::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes/S.scene.json") << R"({"objects": [)" + objects + "]}";
        Start(testsupport::TestOptions(true, dir.string()));
        testsupport::LogCapture errors{LogType::Error};
        for (int load = 1; load <= 2; ++load) {
            SceneManager::LoadSceneFromPath("scenes/S.scene.json", LoadSceneMode::Single);
            Step();
            Step();
            EXPECT_EQ(errors.texts.size(), static_cast<size_t>(load))
                << c.name << ": one error a scene load, not one per user; the last: "
                << (errors.texts.empty() ? "none" : errors.texts.back());
        }
    }
}

}  // namespace
