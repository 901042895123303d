// Screen fitting: the camera's minimum aspect at several window shapes (portrait phones too),
// refitting when the window or the scene's framing changes, and the renderers that cover or
// fit the view.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "Game/Balls/Block.h"
#include "Game/Effects/CameraMinAspectRatio.h"
#include "Game/Effects/GroupEnable.h"
#include "Game/Effects/PortraitScale.h"
#include "Game/Effects/ScalingRendererUniform.h"
#include "Game/Effects/ScalingTiledSprite.h"
#include "Game/View/SceneCamera.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class ScreenFitting : public testsupport::EngineTest {
protected:
    void SetUp() override {
        Start(testsupport::TestOptions(true, RONDO_CONTENT_DIR));
        ASSERT_NE(engine::RenderSystem::Instance(), nullptr);
    }
    void Screen(int w, int h) { engine::RenderSystem::Instance()->SetResolution(w, h); }
    engine::Camera& MakeCamera(float size, float minAspect) {
        auto& go = GameObject::Create("Camera");
        go.SetActive(false);
        go.transform().SetPosition({0, 0, -10});
        go.AddComponent<engine::Camera>().orthographicSize = size;
        go.AddComponent<CameraMinAspectRatio>().minAspectRatio = minAspect;
        go.SetActive(true);
        return *go.GetComponent<engine::Camera>();
    }
    // A renderer of w x h world units at the origin.
    engine::SpriteRenderer& MakeRect(float w, float h) {
        auto& go = GameObject::Create("Rect");
        auto& r = go.AddComponent<engine::SpriteRenderer>();
        r.sprite = engine::Sprite::FromShape("square", 32, engine::Color::white(), 32);
        r.drawMode = engine::SpriteDrawMode::Sliced;
        r.size = {w, h};
        return r;
    }
};

struct AspectCase {
    int width, height;
    float expectedSize;  // for a base size of 3 at 16:9
};

TEST_F(ScreenFitting, TheMinimumAspectGrowsTheSizeOnNarrowerScreensOnly) {
    const AspectCase cases[] = {
        {1280, 720, 3},                             // 16:9: as authored
        {2560, 1080, 3},                            // wider: as authored
        {1024, 768, 3 * (16.0f / 9) / (4.0f / 3)},  // 4:3 grows by 4/3
        {720, 1280, 3 * (16.0f / 9) / (720.0f / 1280)},
        {390, 844, 3 * (16.0f / 9) / (390.0f / 844)},
    };
    for (const AspectCase& c : cases) {
        Screen(c.width, c.height);
        engine::Camera& cam = MakeCamera(3, 16.0f / 9);
        EXPECT_NEAR(cam.orthographicSize, c.expectedSize, 1e-4f) << c.width << "x" << c.height;
        // Whatever the shape, at least the width of a 16:9 screen of size 3 is seen.
        EXPECT_GE(cam.worldRect().width + 1e-3f, 2 * 3 * 16.0f / 9) << c.width << "x" << c.height;
        engine::DestroyImmediate(&cam.gameObject());
    }
    EXPECT_NEAR(CameraMinAspectRatio::FitSize(3, 16.0f / 9, 4.0f / 3), 4, 1e-5f);
}

// A group laid out for a wide screen grows on narrower ones as the view does, up to its limit,
// and follows the window back; bad settings leave it as authored.
TEST_F(ScreenFitting, APortraitGroupGrowsWithTheViewUpToItsLimit) {
    const struct {
        int width, height;
        float scale;
    } cases[] = {{1280, 720, 1}, {2560, 1080, 1}, {1024, 768, 4.0f / 3},
                 {720, 1280, 2}, {390, 844, 2},   {1280, 720, 1}};
    MakeCamera(3, 16.0f / 9).mainCamera = true;
    auto& group = GameObject::Create("Group");
    group.transform().SetLocalScale({0.5f, 0.5f, 1});
    auto& portrait = group.AddComponent<PortraitScale>();
    portrait.maxScale = 2;
    for (const auto& c : cases) {
        Screen(c.width, c.height);
        Step();
        EXPECT_NEAR(group.transform().localScale().x, 0.5f * c.scale, 1e-4f)
            << c.width << "x" << c.height;
        EXPECT_NEAR(group.transform().localScale().y, 0.5f * c.scale, 1e-4f)
            << c.width << "x" << c.height;
    }
    EXPECT_FLOAT_EQ(PortraitScale::ScaleFor(0.5f, 16.0f / 9, 0.5f), 1) << "a limit below 1";
    EXPECT_FLOAT_EQ(PortraitScale::ScaleFor(std::nanf(""), 16.0f / 9, 2), 1);
    EXPECT_FLOAT_EQ(PortraitScale::ScaleFor(0.5f, 0, 2), 1);
}

TEST_F(ScreenFitting, ResizingAndReframingRefitFromTheSizeTheCameraWasGiven) {
    Screen(1280, 720);
    engine::Camera& cam = MakeCamera(4, 16.0f / 9);
    Step();
    EXPECT_FLOAT_EQ(cam.orthographicSize, 4);
    Screen(720, 1280);  // the window turns upright
    Step();
    const float upright = 4 * (16.0f / 9) / (720.0f / 1280);
    EXPECT_NEAR(cam.orthographicSize, upright, 1e-4f);
    Step();
    EXPECT_NEAR(cam.orthographicSize, upright, 1e-4f) << "a fitted size is not fitted twice";
    cam.orthographicSize = 2;  // a scene's view frames the camera anew
    Step();
    EXPECT_NEAR(cam.orthographicSize, 2 * (16.0f / 9) / (720.0f / 1280), 1e-4f);
    Screen(1280, 720);
    Step();
    EXPECT_FLOAT_EQ(cam.orthographicSize, 2);
}

// A level's board framed on an upright phone, then the phone turns: the camera takes the new
// frame, also when something else (the totem, a control) worked it out first in that frame, and
// the minimum-aspect fitting does not widen it.
TEST_F(ScreenFitting, ALevelIsFramedAgainWhenTheScreenTurns) {
    Screen(390, 844);
    engine::Camera& cam = MakeCamera(5, 16.0f / 9);
    cam.mainCamera = true;
    for (Vector3 p :
         {Vector3{-0.5f, -0.5f, 0}, {4.5f, -0.5f, 0}, {-0.5f, 4.5f, 0}, {4.5f, 4.5f, 0}})
        GameObject::Create("Wall").AddComponent<Block>().transform().SetPosition(p);
    auto& view = GameObject::Create("View").AddComponent<SceneCamera>();
    Step();
    const engine::Rect board{-1, -1, 6, 6};
    for (auto [w, h] : {std::pair{390, 844}, {844, 390}, {1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Screen(w, h);
        view.FrameRevision();  // asked before the view's own late update
        Step();
        LevelFrame expected = LevelFrame::Board(board, FrameScreen::Current({0, 0}));
        EXPECT_NEAR(cam.orthographicSize, expected.orthographicSize, 1e-4f);
        EXPECT_NEAR(cam.transform().position().x, expected.centre.x, 1e-4f);
        EXPECT_NEAR(cam.transform().position().y, expected.centre.y, 1e-4f);
        EXPECT_EQ(view.Frame().stacked, h > w);
    }
}

TEST_F(ScreenFitting, UniformScalingCoversOrFitsTheView) {
    Screen(1280, 720);
    MakeCamera(5, 16.0f / 9);  // the view is 17.78 x 10
    const float viewW = 2 * 5 * 16.0f / 9;
    // Twice as wide as the view (and as high): fitting halves the scale in both axes.
    engine::SpriteRenderer& wide = MakeRect(2 * viewW, 10);
    auto& fit = wide.gameObject().AddComponent<ScalingRendererUniform>();
    fit.render = &wide;
    fit.expand = false;
    // Half as high as the view and as wide: covering doubles it.
    engine::SpriteRenderer& low = MakeRect(viewW, 5);
    auto& cover = low.gameObject().AddComponent<ScalingRendererUniform>();
    cover.render = &low;
    Step();
    EXPECT_NEAR(wide.transform().localScale().x, 0.5f, 1e-4f);
    EXPECT_NEAR(wide.transform().localScale().y, 0.5f, 1e-4f);
    EXPECT_NEAR(low.transform().localScale().x, 2, 1e-4f);
    EXPECT_NEAR(low.transform().localScale().y, 2, 1e-4f);
    Step();
    EXPECT_NEAR(low.transform().localScale().x, 2, 1e-4f) << "scaling again changes nothing";
    // The plain renderer stretches to the view exactly.
    engine::SpriteRenderer& plain = MakeRect(1, 1);
    auto& stretch = plain.gameObject().AddComponent<ScalingRenderer>();
    stretch.render = &plain;
    Step();
    EXPECT_NEAR(plain.bounds().size().x, viewW, 1e-3f);
    EXPECT_NEAR(plain.bounds().size().y, 10, 1e-3f);
}

TEST_F(ScreenFitting, ATiledSpriteFollowsTheViewInTheAxesAsked) {
    Screen(720, 1280);
    MakeCamera(4, 16.0f / 9);
    engine::SpriteRenderer& floor = MakeRect(1, 1);
    floor.drawMode = engine::SpriteDrawMode::Tiled;
    floor.transform().SetLocalScale({2, 2, 1});
    auto& tiled = floor.gameObject().AddComponent<ScalingTiledSprite>();
    tiled.tiledSprite = &floor;
    tiled.scaleHeight = false;
    Step();
    engine::Rect view = engine::Camera::main()->worldRect();
    EXPECT_NEAR(floor.size.x, view.width / 2, 1e-3f);
    EXPECT_FLOAT_EQ(floor.size.y, 1);
}

TEST_F(ScreenFitting, GroupEnableSkipsMissingRenderers) {
    engine::SpriteRenderer& a = MakeRect(1, 1);
    engine::SpriteRenderer& b = MakeRect(1, 1);
    auto& group = GameObject::Create("Group").AddComponent<GroupEnable>();
    group.toDisable = {&a, &b};
    engine::DestroyImmediate(&b.gameObject());
    group.SetEnableAll(false);
    EXPECT_FALSE(a.enabled());
    group.SetEnableAll(true);
    EXPECT_TRUE(a.enabled());
}

}  // namespace
