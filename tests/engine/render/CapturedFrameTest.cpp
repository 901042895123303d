// Off screen only the captured frames are drawn, and that changes nothing about them: a
// screenshot at time T is byte-identical whether every frame before it was drawn or none was.
// Trails, particles, animation and the UI all advance in the frames that are not drawn.

#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

struct CaptureCase {
    const char* scene;
    const char* input;  // under content/, or empty
    double time;
};

void PrintTo(const CaptureCase& c, std::ostream* os) {
    *os << c.scene;
}

class CapturedFrameTest : public testsupport::EngineTest,
                          public ::testing::WithParamInterface<CaptureCase> {
protected:
    // Runs the scene to just past `time` with one screenshot due at `time`; returns the PNG.
    std::string Capture(bool everyFrame, long long& framesDrawn) {
        const CaptureCase& c = GetParam();
        auto options = testsupport::TestOptions(true, RONDO_CONTENT_DIR);
        std::string tag = everyFrame ? "every" : "captured";
        options.dataDir = testsupport::PerTestPath("data-" + tag).string();
        options.seed = 3;
        if (*c.input) options.inputFile = std::string(RONDO_CONTENT_DIR) + "/" + c.input;
        const std::string shot = testsupport::PerTestPath("shot-" + tag, ".png").string();
        std::filesystem::remove(shot);
        options.screenshots.push_back({c.time, shot});
        Start(options);
        if (HasFatalFailure()) return {};
        RenderSystem::Instance()->SetDrawEveryFrame(everyFrame);
        // As rondo --scene opens it: a level with the meta scene beside it (its camera, pools and
        // sound manager); the showcase, outside the build list, by its path.
        std::string path = std::string("scenes/") + c.scene + ".scene.json";
        EXPECT_TRUE(SceneManager::LoadSceneFromPath(path).IsValid());
        if (std::string(c.scene).starts_with("Level")) {
            EXPECT_TRUE(SceneManager::LoadScene("Meta").IsValid());
        }
        RunUntil(c.time + 0.05);
        framesDrawn = RenderSystem::Instance()->framesDrawn();
        engine_.reset();
        std::ifstream in(shot, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_P(CapturedFrameTest, ScreenshotIsTheSameWithAndWithoutTheFramesBefore) {
    long long drawnEvery = 0, drawnCaptured = 0;
    std::string every = Capture(true, drawnEvery);
    std::string captured = Capture(false, drawnCaptured);
    ASSERT_GT(every.size(), 1000u) << "no screenshot written";
    EXPECT_EQ(drawnCaptured, 1);  // the screenshot's frame and no other
    EXPECT_GT(drawnEvery, static_cast<long long>(GetParam().time * 60) - 2);
    EXPECT_TRUE(every == captured) << "the screenshots differ";
}

// Level 1 in play (balls with trails, emitter particles, goals and blocks animating after the
// demo's taps) and the drawing demo (sprites, a trail, particles, texts and a canvas).
INSTANTIATE_TEST_SUITE_P(Scenes, CapturedFrameTest,
                         ::testing::Values(CaptureCase{"Level1", "demos/Level1.input.json", 6.1},
                                           CaptureCase{"RenderDemo", "", 2.5}),
                         [](const auto& param) { return std::string(param.param.scene); });

}  // namespace
