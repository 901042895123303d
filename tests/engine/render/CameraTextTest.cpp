// Cameras (conversions at several aspect ratios, clearing, the main camera) and world text.

#include "RenderFixture.h"

#include "engine/input/ScreenMapping.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"
#include "support/LogCapture.h"

using namespace engine;
using rendertest::Near;

namespace {

// Checks cameras and world text, partly by the numbers they return and partly by pixels read back
// from drawn frames. The conversion and main camera tests draw nothing; the others set up a camera
// and objects, call Step to draw, and then look at the picture, so a change shows only after the
// next Step. Screen rows count downwards while world y counts upwards, which the pixel positions
// have to allow for.
class CameraTest : public rendertest::RenderTest {};

struct AspectCase {
    int width, height;
    // Half the visible height in world units: size 5 shows 10 units from bottom to top, and the
    // width follows from the aspect.
    float size;
    Vector3 cameraPosition;
};

void PrintTo(const AspectCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " size " << c.size;
}

// WithParamInterface is used because RenderTest already brings in ::testing::Test, which
// TestWithParam would inherit a second time.
class CameraAspectTest : public rendertest::RenderTest,
                         public ::testing::WithParamInterface<AspectCase> {};

TEST_P(CameraAspectTest, ViewportScreenAndWorldRoundTrip) {
    const AspectCase& c = GetParam();
    RenderSystem::Instance()->SetResolution(c.width, c.height);
    Camera& cam = MakeCamera(Color::black(), c.size);
    cam.transform().SetPosition(c.cameraPosition);
    // Cast before dividing, since 320 / 180 in integers would give 1.
    const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
    EXPECT_FLOAT_EQ(cam.aspect(), aspect);
    EXPECT_FLOAT_EQ(cam.unitsPerPixel(), 2 * c.size / static_cast<float>(c.height));
    // Corners of the viewport are the camera's extent.
    Vector3 topRight = cam.ViewportToWorldPoint({1, 1});
    // For 240x320, size 7 and a camera at (2, -3), the aspect is 0.75, so the top right corner
    // lies at 2 + 5.25 = 7.25 and -3 + 7 = 4.
    EXPECT_NEAR(topRight.x, c.cameraPosition.x + c.size * aspect, 1e-4f);
    EXPECT_NEAR(topRight.y, c.cameraPosition.y + c.size, 1e-4f);
    // A round trip alone would miss an error made the same way in both directions; the corner
    // checks around it pin down the actual positions.
    for (Vector2 v : {Vector2{0, 0}, Vector2{0.25f, 0.75f}, Vector2{1, 0.5f}}) {
        Vector2 back = cam.WorldToViewportPoint(cam.ViewportToWorldPoint(v));
        EXPECT_NEAR(back.x, v.x, 1e-5f);
        EXPECT_NEAR(back.y, v.y, 1e-5f);
    }
    // Screen y grows downwards: the top-left pixel corner is the world's top-left.
    Vector3 topLeft = cam.ScreenToWorldPoint({0, 0});
    EXPECT_NEAR(topLeft.x, c.cameraPosition.x - c.size * aspect, 1e-4f);
    EXPECT_NEAR(topLeft.y, c.cameraPosition.y + c.size, 1e-4f);
    // An uneven point, so that swapped axes would show. The tolerance is in pixels here, not in
    // viewport shares.
    Vector2 s = cam.WorldToScreenPoint(cam.ScreenToWorldPoint({17, 33}));
    EXPECT_NEAR(s.x, 17, 1e-3f);
    EXPECT_NEAR(s.y, 33, 1e-3f);
    // Input reads the same mapping.
    EXPECT_EQ(ScreenMapping::MainOrNull(), &cam);
}

INSTANTIATE_TEST_SUITE_P(Aspects, CameraAspectTest,
                         ::testing::Values(AspectCase{320, 180, 5, {0, 0, -10}},
                                           AspectCase{240, 320, 7, {2, -3, -10}},
                                           AspectCase{200, 150, 5, {0, 0, -10}},
                                           AspectCase{400, 100, 2.5f, {-1, 1, 0}}));

// The first camera made stays main until it is disabled, then the second takes over. No Step runs
// in between, so the mapping has to change within the calls themselves.
TEST_F(CameraTest, MainCameraRegistersAndClearsTheScreenMapping) {
    Camera& a = MakeCamera();
    Camera& b = MakeCamera();
    EXPECT_EQ(Camera::main(), &a);
    a.SetEnabled(false);
    EXPECT_EQ(ScreenMapping::MainOrNull(), &b);
    DestroyImmediate(&b.gameObject());
    EXPECT_EQ(ScreenMapping::MainOrNull(), nullptr);
    // Without a camera the fallback mapping stands in for input.
    EXPECT_EQ(ScreenMapping::Main().pixelWidth(), 1280);
}

TEST_F(CameraTest, DepthOnlyCameraDrawsOverTheFirstWithoutClearing) {
    Camera& back = MakeCamera(Color(0, 0, 1));
    back.depth = 0;
    Camera& front = MakeCamera(Color(1, 0, 0));
    front.depth = 1;
    // Keeps the colours already drawn, so the blue of the camera below must show through wherever
    // this one draws nothing.
    front.clearFlags = CameraClearFlags::Depth;
    front.mainCamera = false;
    front.transform().SetPosition({100, 0, -10});  // sees an empty place
    Step();
    EXPECT_TRUE(Near(PixelAt({0, 0}), Color(0, 0, 1)));
    // The counter-check: the same camera now clears to red, which proves that it was being drawn
    // in the first half too.
    front.clearFlags = CameraClearFlags::SolidColor;
    Step();
    EXPECT_TRUE(Near(PixelAt({0, 0}), Color(1, 0, 0)));
}

// Every camera draws the whole scene, so a scene of thousands would freeze each frame: only the
// first MAX_CAMERAS_DRAWN by depth are drawn, with one warning for the run.
TEST_F(CameraTest, ThousandsOfCamerasDrawOnlyTheFirstFewAndWarnOnce) {
    // Made before the cameras, so that no warning is missed.
    testsupport::LogCapture warnings{LogType::Warning};
    // These blue cameras use up the whole limit, so a single red one drawn after them would turn
    // the pixel red.
    for (int i = 0; i < RenderSystem::MAX_CAMERAS_DRAWN; ++i) MakeCamera(Color(0, 0, 1)).depth = 0;
    for (int i = 0; i < 2000; ++i) MakeCamera(Color(1, 0, 0)).depth = 1;  // would clear red
    Step();
    // The second frame is there to show that the warning is not repeated.
    Step();
    EXPECT_TRUE(Near(RenderSystem::Instance()->ReadPixel(10, 10), Color(0, 0, 1)));
    ASSERT_EQ(warnings.texts.size(), 1u);
    // The 32 is spelled out in the expected text and does not follow MAX_CAMERAS_DRAWN.
    EXPECT_NE(warnings.texts[0].find("only the first 32 by depth are drawn"), std::string::npos)
        << warnings.texts[0];
}

TEST_F(CameraTest, ResizingKeepsTheWorldCentredAndTheHeightFixed) {
    MakeCamera();
    MakeSquare({0, 4.5f}, Color::white());  // touches the top edge at any width
    for (auto [w, h] : {std::pair{320, 180}, std::pair{180, 320}, std::pair{500, 100}}) {
        RenderSystem::Instance()->SetResolution(w, h);
        Step();
        EXPECT_EQ(Screen::width(), w);
        // Row 1 is just below the top edge. If the visible height changed with the window's shape,
        // the square would no longer reach it.
        EXPECT_TRUE(Near(RenderSystem::Instance()->ReadPixel(w / 2, 1), Color::white()))
            << w << "x" << h;
        EXPECT_TRUE(Near(RenderSystem::Instance()->ReadPixel(w / 2, h / 2), Color::black()))
            << w << "x" << h;
    }
}

TEST_F(CameraTest, TextRendersGlyphsInItsColourAndAnchor) {
    MakeCamera();
    auto& go = GameObject::Create("Label");
    auto& text = go.AddComponent<TextMesh>();
    text.text = "Rondo\nHH";
    text.characterSize = 1.5f;
    text.color = Color(1, 1, 0);
    text.anchor = TextAnchor::MiddleLeft;
    Step();
    // Count lit pixels left and right of the anchor; left-anchored text lies to the right.
    auto* rs = RenderSystem::Instance();
    int right = 0, left = 0, yellow = 0;
    for (int y = 0; y < rendertest::HEIGHT; ++y) {
        for (int x = 0; x < rendertest::WIDTH; ++x) {
            Color c = rs->ReadPixel(x, y);
            // Tells glyphs from the background by red alone, which is 1 in the text's yellow and 0
            // in black.
            if (c.r < 0.5f) continue;
            (x >= rendertest::WIDTH / 2 ? right : left)++;
            if (Near(c, Color(1, 1, 0))) ++yellow;
        }
    }
    EXPECT_GT(right, 200);
    EXPECT_EQ(left, 0);
    // Only a third has to be full yellow, since smoothed glyph edges are darker and still count as
    // lit.
    EXPECT_GT(yellow, right / 3);
    // Two lines: pixels both above and below the anchor.
    bool above = false, below = false;
    // Centred vertically on the anchor, the two lines lie on either side of it. A smaller row is
    // higher up, so minus 12 looks above.
    for (int x = rendertest::WIDTH / 2; x < rendertest::WIDTH; ++x) {
        above |= rs->ReadPixel(x, rendertest::HEIGHT / 2 - 12).r > 0.5f;
        below |= rs->ReadPixel(x, rendertest::HEIGHT / 2 + 12).r > 0.5f;
    }
    EXPECT_TRUE(above);
    EXPECT_TRUE(below);
}

// A long line that would run off a narrow screen breaks at spaces to `wrapToScreen` of its
// width, centred; without it the line runs wider.
TEST_F(CameraTest, WorldTextWrapsToAShareOfTheScreenWidth) {
    MakeCamera();
    auto& text = GameObject::Create("Hint").AddComponent<TextMesh>();
    text.text = "tap the board to turn the pieces along";
    text.characterSize = 1;
    // Returns the leftmost and rightmost lit columns. With nothing lit it gives (WIDTH, -1), which
    // fails the checks below instead of passing by accident.
    auto litColumns = [&] {
        int lo = rendertest::WIDTH, hi = -1;
        for (int y = 0; y < rendertest::HEIGHT; ++y)
            for (int x = 0; x < rendertest::WIDTH; ++x)
                if (RenderSystem::Instance()->ReadPixel(x, y).r > 0.5f)
                    lo = std::min(lo, x), hi = std::max(hi, x);
        return std::pair{lo, hi};
    };
    Step();
    const auto [wideLo, wideHi] = litColumns();
    EXPECT_LT(wideLo, rendertest::WIDTH / 8) << "the line runs off both sides";
    text.wrapToScreen = 0.5f;
    Step();
    const auto [lo, hi] = litColumns();
    // Half the width, centred, leaves a quarter free on each side; one pixel is allowed for
    // rounding.
    EXPECT_GE(lo, rendertest::WIDTH / 4 - 1);
    EXPECT_LE(hi, rendertest::WIDTH * 3 / 4 + 1);
    // A lower bound as well, because breaking after every word would also stay inside the limits.
    EXPECT_GT(hi - lo, rendertest::WIDTH / 3) << "lines as wide as they may be";
}

TEST_F(CameraTest, ScreenshotsOfTheSameFrameAreIdentical) {
    MakeCamera(Color(0.1f, 0.2f, 0.3f));
    MakeSquare({0, 0}, Color::red());
    auto& t = GameObject::Create("T").AddComponent<TextMesh>();
    t.text = "same";
    Step();
    std::string a = ::testing::TempDir() + "rondo-shot-a.png",
                b = ::testing::TempDir() + "rondo-shot-b.png";
    ASSERT_TRUE(RenderSystem::Instance()->SaveScreenshot(a));
    // Draws another frame of the unchanged scene, so the second picture comes from a new drawing
    // and not from the same one saved twice.
    Step();
    ASSERT_TRUE(RenderSystem::Instance()->SaveScreenshot(b));
    // Gives an empty string if the file cannot be opened; the size check below keeps two empty
    // results from counting as equal.
    auto read = [](const std::string& f) {
        std::FILE* fp = std::fopen(f.c_str(), "rb");
        std::string bytes;
        if (!fp) return bytes;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) bytes.append(buf, n);
        std::fclose(fp);
        return bytes;
    };
    std::string bytesA = read(a);
    EXPECT_GT(bytesA.size(), 100u);
    EXPECT_EQ(bytesA, read(b));
}

}  // namespace
