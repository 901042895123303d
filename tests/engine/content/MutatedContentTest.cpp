// Bad content never crashes: the first level, mutated at random (values of the wrong kind, keys
// dropped, lists emptied, references to nowhere), loads with errors and defaults, and plays a
// few frames.

#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class JsonValueMutator {
public:
    explicit JsonValueMutator(uint32_t seed) : _random(seed) {}

    // Changes one value somewhere in `j`.
    void Mutate(Json& j) {
        Json* at = &j;
        // Walk down a random path, then replace what is there.
        for (int depth = 0; depth < 12; ++depth) {
            if (at->is_object() && !at->empty() && Pick(4) != 0) {
                auto it = at->begin();
                std::advance(it, static_cast<long>(Pick(at->size())));
                if (Pick(8) == 0) {
                    at->erase(it.key());
                    return;
                }
                at = &it.value();
            } else if (at->is_array() && !at->empty() && Pick(4) != 0) {
                at = &(*at)[Pick(at->size())];
            } else {
                break;
            }
        }
        *at = Replacement();
    }

private:
    Json Replacement() {
        switch (Pick(9)) {
            case 0:
                return nullptr;
            case 1:
                return static_cast<int>(Pick(2000)) - 1000;
            case 2:
                return -1e30;
            case 3:
                return "Nope";
            case 4:
                return Json::array();
            case 5:
                return Json::object();
            case 6:
                return Json{{"ref", static_cast<int>(Pick(40))}};
            case 7:
                return true;
            default:
                return Json::array({1, "x", nullptr});
        }
    }
    size_t Pick(size_t n) {
        return n ? std::uniform_int_distribution<size_t>(0, n - 1)(_random) : 0;
    }
    std::mt19937 _random;
};

TEST(MutatedContent, TheFirstLevelNeverCrashesWhateverIsChanged) {
    Json level;
    std::string error;
    ASSERT_TRUE(ContentLoader::ParseFile(
        std::string(RONDO_CONTENT_DIR) + "/scenes/Level1.scene.json", level, error))
        << error;
    fs::path dir = fs::path(::testing::TempDir()) / "rondo-mutated-content";
    fs::remove_all(dir);
    fs::copy(RONDO_CONTENT_DIR, dir, fs::copy_options::recursive);

    JsonValueMutator mutator(0xC0FFEE);
    int withErrors = 0;
    for (int round = 0; round < 60; ++round) {
        Json mutated = level;
        for (int k = 0; k < 3; ++k) mutator.Mutate(mutated);
        std::ofstream(dir / "scenes/Level1.scene.json", std::ios::trunc) << mutated.dump();

        auto options = testsupport::TestOptions(true, dir.string());
        Engine e(options);
        ASSERT_TRUE(e.Initialize(error)) << error;
        testsupport::LogCapture errors({LogType::Error, LogType::Exception});
        SceneManager::LoadScene("Level1");
        SceneManager::LoadScene("Meta");  // beside it, as rondo --scene Level1 opens it
        e.RunFrames(30);
        withErrors += !errors.texts.empty();
    }
    // Most mutations break something the loader must name; none may crash.
    EXPECT_GT(withErrors, 30);
}

}  // namespace
