// Sprites drawn into real off-screen frames: colour, background, draw order, tiling, flips.

#include "RenderFixture.h"

#include "engine/core/Content.h"
#include "engine/core/Engine.h"

using namespace engine;
using rendertest::Near;

namespace {

class SpriteTest : public rendertest::RenderTest {};

TEST_F(SpriteTest, SpriteColourAtItsCentreAndBackgroundOutside) {
    MakeCamera(Color(0, 0, 1));
    MakeSquare({1, 1}, Color(1, 0.25f, 0.25f));
    Step();
    EXPECT_TRUE(Near(PixelAt({1, 1}), Color(1, 0.25f, 0.25f)));
    EXPECT_TRUE(Near(PixelAt({1.4f, 0.6f}), Color(1, 0.25f, 0.25f)));  // inside, near a corner
    EXPECT_TRUE(Near(PixelAt({1.7f, 1}), Color(0, 0, 1)));             // beyond its half width
    EXPECT_TRUE(Near(PixelAt({-3, -2}), Color(0, 0, 1)));
}

TEST_F(SpriteTest, DisabledRendererAndObjectDrawNothing) {
    MakeCamera();
    auto& a = MakeSquare({-2, 0}, Color::red());
    auto& b = MakeSquare({2, 0}, Color::green());
    a.SetEnabled(false);
    b.gameObject().SetActive(false);
    Step();
    EXPECT_TRUE(Near(PixelAt({-2, 0}), Color::black()));
    EXPECT_TRUE(Near(PixelAt({2, 0}), Color::black()));
    a.SetEnabled(true);
    Step();
    EXPECT_TRUE(Near(PixelAt({-2, 0}), Color::red()));
}

// Two overlapping squares; the one expected on top shows at the overlap. Layers come from
// content/project.json: Background, Default, Separator, Ball, Character, Lifted, UI.
struct OrderCase {
    const char* layerA;
    int orderA;
    float zA;
    const char* layerB;
    int orderB;
    float zB;
    bool aOnTop;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.layerA << "/" << c.orderA << "/z" << c.zA << " over " << c.layerB << "/" << c.orderB
        << "/z" << c.zB;
}

class SortingTest : public rendertest::RenderTest,
                    public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SortingTest, OverlapFollowsLayerThenOrderThenDepth) {
    const OrderCase& c = GetParam();
    MakeCamera();
    MakeSquare({0, 0, c.zA}, Color::red(), c.layerA, c.orderA);
    MakeSquare({0.5f, 0, c.zB}, Color::green(), c.layerB, c.orderB);
    Step();
    EXPECT_TRUE(Near(PixelAt({0.25f, 0}), c.aOnTop ? Color::red() : Color::green()));
    EXPECT_TRUE(Near(PixelAt({-0.4f, 0}), Color::red()));  // A's own part
}

INSTANTIATE_TEST_SUITE_P(Layers, SortingTest,
                         ::testing::Values(OrderCase{"Character", 0, 0, "Ball", 5, 0, true},
                                           OrderCase{"Ball", 9, 0, "Character", -3, 0, false},
                                           OrderCase{"Ball", 2, 0, "Ball", 1, 0, true},
                                           OrderCase{"Ball", 1, 0, "Ball", 2, 0, false},
                                           OrderCase{"Ball", 1, -1, "Ball", 1, 1,
                                                     true},  // nearer on top
                                           OrderCase{"Ball", 1, 2, "Ball", 1, 0, false},
                                           OrderCase{"NoSuchLayer", 3, 0, "Default", 0, 0, false}));

TEST_F(SpriteTest, TiledSpriteCoversItsSizeAndCutsTheLastTile) {
    MakeCamera();
    auto& r = MakeSquare({0, 0}, Color::white());
    // A thick ring tile shows where tiles repeat: its centre is empty, its band is not.
    auto ring = std::make_shared<Sprite>();
    ring->shape = "ring";
    ring->size = 36;
    ring->thickness = 0.5f;
    ring->pixelsPerUnit_ = 36;  // one unit per tile
    ring->OnAfterLoad();
    r.sprite = ring;
    r.drawMode = SpriteDrawMode::Tiled;
    r.size = {3.5f, 1};
    Step();
    // Rectangle from x = -1.75 to 1.75: tile centres at -1.25, -0.25, 0.75, and a last tile cut
    // at 1.75 (its centre), which shows only the left part of its band.
    for (float x : {-1.25f, -0.25f, 0.75f}) EXPECT_TRUE(Near(PixelAt({x, 0}), Color::black())) << x;
    for (float x : {-1.62f, -0.88f, -0.62f, 0.12f, 0.38f, 1.12f, 1.38f})
        EXPECT_TRUE(Near(PixelAt({x, 0}), Color::white())) << x;
    EXPECT_TRUE(Near(PixelAt({1.9f, 0}), Color::black()));  // beyond the size
    EXPECT_TRUE(Near(PixelAt({0.0f, 0.6f}), Color::black()));
    Bounds b = r.bounds();
    EXPECT_NEAR(b.size().x, 3.5f, 1e-4f);
    EXPECT_NEAR(b.size().y, 1.0f, 1e-4f);
}

TEST_F(SpriteTest, FlipMirrorsTheImage) {
    MakeCamera();
    auto& r = MakeSquare({0, 0}, Color::white());
    r.sprite = Sprite::FromShape("arrow", 64, Color::white(), 32);  // 2 x 2 units, points right
    Step();
    Color tipRight = PixelAt({0.8f, 0}), tailLeftTop = PixelAt({-0.9f, 0.8f});
    EXPECT_TRUE(Near(tipRight, Color::white()));
    EXPECT_TRUE(Near(tailLeftTop, Color::black()));
    r.flipX = true;
    Step();
    EXPECT_TRUE(Near(PixelAt({-0.8f, 0}), Color::white()));
    EXPECT_TRUE(Near(PixelAt({0.9f, 0.8f}), Color::black()));
}

TEST_F(SpriteTest, AdditiveMaterialAddsToWhatIsBelow) {
    MakeCamera();
    MakeSquare({0, 0}, Color(0.5f, 0, 0), "Background");
    auto& top = MakeSquare({0, 0}, Color(0.25f, 0.5f, 0), "Default");
    top.SetMaterial(RenderMaterial::Additive);
    Step();
    EXPECT_TRUE(Near(PixelAt({0, 0}), Color(0.75f, 0.5f, 0)));
}

// Every recipe shape draws something at its centre or on its body, and nothing in the corner
// that the shape leaves free.
struct ShapeCase {
    const char* shape;
    Vector2 filled;  // in units of half the sprite size
    Vector2 empty;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.shape;
}

class ShapeTest : public rendertest::RenderTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTest, RecipeDrawsItsShape) {
    const ShapeCase& c = GetParam();
    MakeCamera();
    auto& r = MakeSquare({0, 0}, Color::white());
    r.sprite = Sprite::FromShape(c.shape, 64, Color::white(), 16);  // 4 units wide
    Step();
    EXPECT_GT(PixelAt({c.filled.x * 2, c.filled.y * 2}).r, 0.5f) << c.shape;
    EXPECT_LT(PixelAt({c.empty.x * 2, c.empty.y * 2}).r, 0.1f) << c.shape;
}

INSTANTIATE_TEST_SUITE_P(Recipes, ShapeTest,
                         ::testing::Values(ShapeCase{"circle", {0, 0}, {0.9f, 0.9f}},
                                           ShapeCase{"ring", {0.85f, 0}, {0, 0}},
                                           ShapeCase{"square", {0.9f, 0.9f}, {1.1f, 0}},
                                           ShapeCase{"roundedSquare", {0.8f, 0}, {0.97f, 0.97f}},
                                           ShapeCase{"triangle", {0, -0.8f}, {-0.8f, 0.8f}},
                                           ShapeCase{"diamond", {0, 0.8f}, {0.8f, 0.8f}},
                                           ShapeCase{"arrow", {0.8f, 0}, {0.8f, 0.8f}},
                                           ShapeCase{"softGlow", {0, 0}, {0.95f, 0.95f}}));

TEST_F(SpriteTest, RecipeFileLoadsThroughContentAndBadShapeIsReported) {
    std::vector<std::string> errors;
    auto s = eng().assets().Load<Sprite>("sprites/circle.sprite.json", &errors);
    ASSERT_TRUE(s) << (errors.empty() ? "" : errors[0]);
    EXPECT_GT(s->rect().width, 0);
    EXPECT_GT(s->pixelsPerUnit(), 0);
    // The centre pixel of a white circle is opaque white; its corner is transparent.
    const Rect a = s->rect();
    EXPECT_GT(
        s->texture()->GetPixel(static_cast<int>(a.center().x), static_cast<int>(a.center().y)).a,
        0.99f);
    EXPECT_LT(s->texture()->GetPixel(static_cast<int>(a.x), static_cast<int>(a.y)).a, 0.01f);

    auto bad = Sprite::FromShape("hexagram", 16);
    ASSERT_TRUE(bad);  // still a sprite, so a renderer naming it draws nothing instead of failing
    EXPECT_TRUE(bad->texture());
}

}  // namespace
