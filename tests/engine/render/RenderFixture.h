#pragma once
// A running engine with every module, drawing off screen at a small size, and helpers to
// build a camera and shapes and to read back pixels.

#include <string>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

namespace rendertest {

// Pixels per world unit at the default size: 180 / (2 * 5) = 18.
constexpr int WIDTH = 320, HEIGHT = 180;

class RenderTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        Start(testsupport::TestOptions(true, RONDO_CONTENT_DIR));
        ASSERT_NE(engine::RenderSystem::Instance(), nullptr);
        engine::RenderSystem::Instance()->SetResolution(WIDTH, HEIGHT);
        engine::RenderSystem::Instance()->SetDrawEveryFrame(true);  // these tests read pixels
    }

    engine::Camera& MakeCamera(engine::Color background = engine::Color::black(), float size = 5) {
        auto& go = engine::GameObject::Create("Camera");
        go.transform().SetPosition({0, 0, -10});
        auto& cam = go.AddComponent<engine::Camera>();
        cam.orthographicSize = size;
        cam.backgroundColor = background;
        return cam;
    }

    engine::SpriteRenderer& MakeSquare(engine::Vector3 position, engine::Color color,
                                       const std::string& layer = "Default", int order = 0,
                                       float size = 1) {
        auto& go = engine::GameObject::Create("Square");
        go.transform().SetPosition(position);
        auto& r = go.AddComponent<engine::SpriteRenderer>();
        r.sprite = engine::Sprite::FromShape("square", 32, engine::Color::white(), 32.0f / size);
        r.color = color;
        r.SetSortingLayerName(layer);
        r.SetSortingOrder(order);
        return r;
    }

    // The pixel under a world point, as drawn in the last frame.
    engine::Color PixelAt(engine::Vector3 world) {
        engine::Vector2 s = engine::Camera::main()->WorldToScreenPoint(world);
        return engine::RenderSystem::Instance()->ReadPixel(static_cast<int>(s.x),
                                                           static_cast<int>(s.y));
    }
};

// Colours compared per channel with a tolerance of a few 8-bit steps.
inline ::testing::AssertionResult Near(engine::Color actual, engine::Color expected,
                                       float tolerance = 0.03f) {
    auto close = [&](float a, float b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.r << ", " << actual.g << ", " << actual.b << "), expected ("
           << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

}  // namespace rendertest
