// The UI in real frames and under the pointer: rectangles at several screen sizes, images,
// texts, buttons, the empty graphic, and the UI raycaster going before the physics one.

#include "engine/input/EventSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutVariant.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRaycaster.h"
#include "engine/ui/UIText.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class UITest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        Start(testsupport::TestOptions(true, RONDO_CONTENT_DIR));
        ASSERT_NE(RenderSystem::Instance(), nullptr);
        RenderSystem::Instance()->SetResolution(320, 180);
        RenderSystem::Instance()->SetDrawEveryFrame(true);  // these tests read pixels
        auto& cam = GameObject::Create("Camera").AddComponent<Camera>();
        cam.transform().SetPosition({0, 0, -10});
        cam.backgroundColor = Color::black();
        canvas = &GameObject::Create("Canvas").AddComponent<Canvas>();
        canvas->referenceResolution = {320, 180};
    }

    // A child of the canvas (or of `parent`) with a rectangle and an image.
    Image& MakeImage(Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size,
                     Color color, GameObject* parent = nullptr) {
        auto& go = GameObject::Create("Image");
        go.transform().SetParent(parent ? &parent->transform() : &canvas->transform(), false);
        auto& rt = go.AddComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        auto& img = go.AddComponent<Image>();
        img.color = color;
        return img;
    }

    Color Pixel(int x, int y) { return RenderSystem::Instance()->ReadPixel(x, y); }

    Canvas* canvas = nullptr;
};

// Anchors place a rectangle the same way at any screen size: a 20-unit square in the top-right
// corner, and a bar stretched along the bottom edge.
struct ScreenCase {
    int width, height;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

class UIScreenTest : public UITest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(UIScreenTest, AnchoredRectanglesFollowTheScreen) {
    const ScreenCase c = GetParam();
    RenderSystem::Instance()->SetResolution(c.width, c.height);
    auto& corner = MakeImage({1, 1}, {1, 1}, {-10, -10}, {20, 20}, Color::red());
    auto& bar = MakeImage({0, 0}, {1, 0}, {0, 5}, {0, 10}, Color::green());
    Step();
    const float s = canvas->scaleFactor();
    EXPECT_NEAR(s, static_cast<float>(c.height) / 180.0f, 1e-5f);  // matches the height by default
    Rect r = corner.gameObject().GetComponent<RectTransform>()->rect();
    EXPECT_NEAR(r.xMax() * s, static_cast<float>(c.width), 1e-3f);
    EXPECT_NEAR(r.yMax() * s, static_cast<float>(c.height), 1e-3f);
    EXPECT_GT(Pixel(c.width - 2, 2).r, 0.9f);                                    // top-right corner
    EXPECT_LT(Pixel(c.width - static_cast<int>(22 * s), 2).r, 0.1f);             // left of it
    EXPECT_GT(Pixel(2, c.height - 2).g, 0.9f);                                   // bar, left end
    EXPECT_GT(Pixel(c.width - 3, c.height - 2).g, 0.9f);                         // bar, right end
    EXPECT_LT(Pixel(c.width / 2, c.height - static_cast<int>(12 * s)).g, 0.1f);  // above the bar
    EXPECT_NEAR(bar.gameObject().GetComponent<RectTransform>()->rect().width * s, c.width, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, UIScreenTest,
                         ::testing::Values(ScreenCase{320, 180}, ScreenCase{640, 360},
                                           ScreenCase{180, 320}, ScreenCase{400, 300}));

TEST_F(UITest, ChildRectanglesNestAndLaterSiblingsDrawOnTop) {
    auto& panel = MakeImage({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, Color::blue());
    MakeImage({0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, Color::red(),
              &panel.gameObject());  // left half of the panel
    MakeImage({0.25f, 0.25f}, {0.25f, 0.25f}, {0, 0}, {10, 10}, Color::green(),
              &panel.gameObject());
    Step();
    EXPECT_GT(Pixel(160 - 25, 90 - 40).r, 0.9f);  // left half: red over blue
    EXPECT_GT(Pixel(160 + 25, 90).b, 0.9f);       // right half: the panel
    EXPECT_GT(Pixel(160 - 25, 90 + 25).g, 0.9f);  // the small square, drawn last
    EXPECT_LT(Pixel(20, 20).b, 0.1f);             // outside the panel
}

TEST_F(UITest, TextDrawsGlyphsInsideItsRectangle) {
    auto& go = GameObject::Create("Label");
    go.transform().SetParent(&canvas->transform(), false);
    auto& rt = go.AddComponent<RectTransform>();
    rt.sizeDelta = {200, 60};
    auto& text = go.AddComponent<UIText>();
    text.text = "Level 12";
    text.fontSize = 30;
    text.alignment = TextAnchor::MiddleCenter;
    text.color = Color(1, 1, 1);
    Step();
    int lit = 0, outside = 0;
    for (int y = 0; y < 180; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (Pixel(x, y).r < 0.5f) continue;
            bool inside = x >= 60 && x < 260 && y >= 60 && y < 120;
            (inside ? lit : outside)++;
        }
    }
    EXPECT_GT(lit, 300);
    EXPECT_EQ(outside, 0);
}

// A collider in the world and a button over it. The button takes the press; beside the button
// the collider does.
class ClickRecorder : public Behaviour, public IPointerClickHandler {
    RONDO_OBJECT(ClickRecorder, Behaviour)
public:
    void OnPointerClick(PointerEventData&) override { ++clicks; }
    int clicks = 0;
};

TEST_F(UITest, ClickOnAButtonOverAColliderReachesTheButtonOnly) {
    EventSystem* es = EventSystem::current();
    ASSERT_NE(es, nullptr);
    auto& block = GameObject::Create("Block");
    block.AddComponent<BoxCollider2D>().SetSize({10, 4});  // under the whole middle of the screen
    auto& world = block.AddComponent<ClickRecorder>();
    auto& img = MakeImage({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, Color::white());
    auto& button = img.gameObject().AddComponent<Button>();
    int buttonClicks = 0;
    Subscription sub = button.onClick.AddListener([&] { ++buttonClicks; });
    Step();

    auto click = [&](Vector2 p) {
        es->PointerDown(-1, p);
        Step();
        es->PointerUp(-1, p);
        Step();
    };
    click({160, 90});  // on the button
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(world.clicks, 0);
    click({160 + 40, 90});  // beside it, still over the collider
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(world.clicks, 1);

    // A button that is not interactable still covers the level but does nothing.
    button.SetInteractable(false);
    click({160, 90});
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(world.clicks, 1);
    EXPECT_LT(img.drawColor().a, 1.0f);  // shown disabled
}

// Every state shows on the button's graphic and on screen: normal, under the mouse (brighter),
// pressed (darker) and disabled (faded), disabled winning over the others; a touch never
// hovers, and leaving or disabling the button clears the highlight.
TEST_F(UITest, AButtonShowsHoverPressAndDisabledStates) {
    EventSystem* es = EventSystem::current();
    ASSERT_NE(es, nullptr);
    auto& img = MakeImage({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, Color(0.4f, 0.4f, 0.4f, 1));
    auto& button = img.gameObject().AddComponent<Button>();
    Step();
    const float normal = Pixel(160, 90).r;
    EXPECT_NEAR(normal, 0.4f, 0.01f);

    es->PointerMove(0, {160, 90});  // a finger moving over it: no hover on touch screens
    Step();
    EXPECT_FALSE(button.highlighted());
    es->PointerMove(-1, {160, 90});  // the mouse
    Step();
    EXPECT_TRUE(button.highlighted());
    EXPECT_GT(Pixel(160, 90).r, normal + 0.05f) << "hover brightens";

    es->PointerDown(-1, {160, 90});
    Step();
    EXPECT_LT(Pixel(160, 90).r, normal - 0.05f) << "press darkens, over the hover";
    es->PointerUp(-1, {160, 90});
    Step();
    EXPECT_GT(Pixel(160, 90).r, normal + 0.05f) << "released under the mouse: hover again";

    button.SetInteractable(false);
    Step();
    EXPECT_LT(img.drawColor().a, 1.0f) << "disabled shows over the hover";
    button.SetInteractable(true);
    es->PointerMove(-1, {10, 10});  // off it
    Step();
    EXPECT_FALSE(button.highlighted());
    EXPECT_NEAR(Pixel(160, 90).r, normal, 0.01f);

    es->PointerMove(-1, {160, 90});
    Step();
    button.SetEnabled(false);
    EXPECT_FALSE(button.highlighted()) << "a disabled component forgets the hover";
}

TEST_F(UITest, EmptyGraphicCatchesHitsAndDrawsNothing) {
    auto& go = GameObject::Create("Catcher");
    go.transform().SetParent(&canvas->transform(), false);
    auto& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    auto& empty = go.AddComponent<EmptyGraphic>();
    empty.raycastTarget = false;  // it catches hits regardless
    auto& img = MakeImage({0, 0}, {0, 0}, {20, 20}, {20, 20}, Color::red());
    img.raycastTarget = false;  // this one lets the pointer through
    Step();
    EXPECT_LT(Pixel(160, 90).r + Pixel(160, 90).g + Pixel(160, 90).b, 0.05f);

    UIRaycaster raycaster;
    std::vector<RaycastResult> hits;
    PointerEventData e;
    e.position = {20, 160};  // over the red image, which is not a target
    raycaster.Raycast(e, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject.get(), &go);
    EXPECT_GE(raycaster.priority(), 100);

    go.SetActive(false);
    hits.clear();
    raycaster.Raycast(e, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(UITest, HigherCanvasTakesThePointerAndDrawsOnTop) {
    auto& low = MakeImage({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}, Color::red());
    auto& topCanvas = GameObject::Create("Top").AddComponent<Canvas>();
    topCanvas.referenceResolution = {320, 180};
    topCanvas.sortingOrder = 5;
    auto& high = MakeImage({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}, Color::green(),
                           &topCanvas.gameObject());
    canvas->sortingOrder = 1;
    Step();
    EXPECT_GT(Pixel(160, 90).g, 0.9f);
    UIRaycaster raycaster;
    std::vector<RaycastResult> hits;
    PointerEventData e;
    e.position = {160, 90};
    raycaster.Raycast(e, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject.get(), &high.gameObject());
    EXPECT_EQ(hits[1].gameObject.get(), &low.gameObject());
    EXPECT_GT(hits[0].depth, hits[1].depth);
}

}  // namespace

namespace {

// "Expand" keeps the whole reference square on every screen shape; "Shrink" covers the screen
// with it.
TEST_F(UITest, ExpandFitsTheReferenceOnAnyShapeAndShrinkCoversTheScreen) {
    canvas->referenceResolution = {720, 720};
    struct Shape {
        int w, h;
    };
    for (Shape s : {Shape{1280, 720}, Shape{720, 1280}, Shape{390, 844}, Shape{2000, 300}}) {
        RenderSystem::Instance()->SetResolution(s.w, s.h);
        canvas->screenMatchMode = CanvasScreenMatchMode::Expand;
        Rect r = canvas->rootRect();
        EXPECT_GE(r.width + 1e-3f, 720) << s.w << "x" << s.h;
        EXPECT_GE(r.height + 1e-3f, 720) << s.w << "x" << s.h;
        EXPECT_NEAR(std::min(r.width, r.height), 720, 1e-2f) << "one side exactly fits";
        canvas->screenMatchMode = CanvasScreenMatchMode::Shrink;
        r = canvas->rootRect();
        EXPECT_LE(r.width, 720 + 1e-3f);
        EXPECT_LE(r.height, 720 + 1e-3f);
    }
}

}  // namespace

namespace {

// Wrapping to a width: at spaces while words fit, between characters where one word alone is
// wider (texts without spaces), and never an empty line or a break the author did not need.
TEST_F(UITest, WrappedLinesBreakAtSpacesOrBetweenCharactersToFitTheWidth) {
    RenderContext* ctx = RenderSystem::Instance()->context();
    ASSERT_NE(ctx, nullptr);
    TTF_Font* font = ctx->GetFont("DejaVuSans", 20);
    ASSERT_NE(font, nullptr);
    const float wide = ctx->MeasureText(font, "tap along again", 1).x;
    struct Case {
        const char* text;
        float width;
        const char* wrapped;
    } cases[] = {
        {"tap along again", wide + 1, "tap along again"},
        {"tap along again", wide - 1, "tap along\nagain"},
        {"tap along again", ctx->MeasureText(font, "along", 1).x + 1, "tap\nalong\nagain"},
        {"one\ntwo three", wide, "one\ntwo three"},
        {"abcdef", ctx->MeasureText(font, "abc", 1).x + 1, "abc\ndef"},
        {"a", 1, "a"},  // one character wider than the width stays whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string out = ctx->WrapText(font, c.text, c.width);
        EXPECT_EQ(out, c.wrapped);
        size_t start = 0;
        while (start <= out.size()) {
            size_t end = out.find('\n', start);
            std::string line =
                out.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (line.size() > 1) {
                EXPECT_LE(ctx->MeasureText(font, line, 1).x, c.width) << line;
            }
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
}

}  // namespace

namespace {

// A canvas takes its compact layout only where the reference would come out too small and the
// compact one larger: upright screens the portrait one, wide screens the landscape one; its
// elements move there and back to their authored places with it, shown or not.
TEST_F(UITest, CompactLayoutsTakeOverOnSmallScreensAndMoveTheirElements) {
    canvas->referenceResolution = {720, 720};
    canvas->screenMatchMode = CanvasScreenMatchMode::Expand;
    canvas->portraitResolution = {440, 790};
    canvas->landscapeResolution = {1000, 500};
    canvas->minPointsPerUnit = 0.71f;
    const struct {
        float w, h, pixelsPerPoint;
        CanvasLayout layout;
    } cases[] = {{1280, 720, 1, CanvasLayout::Reference},  {720, 1280, 1, CanvasLayout::Reference},
                 {1024, 1366, 1, CanvasLayout::Reference}, {320, 568, 1, CanvasLayout::Portrait},
                 {390, 844, 1, CanvasLayout::Portrait},    {844, 390, 1, CanvasLayout::Landscape},
                 {1170, 2532, 3, CanvasLayout::Portrait},  {2048, 2732, 2, CanvasLayout::Reference},
                 {600, 500, 1, CanvasLayout::Reference}};  // the landscape one would be smaller
    for (const auto& c : cases)
        EXPECT_EQ(canvas->LayoutFor(c.w, c.h, c.pixelsPerPoint), c.layout) << c.w << "x" << c.h;
    canvas->minPointsPerUnit = 0;
    EXPECT_EQ(canvas->LayoutFor(320, 568, 1), CanvasLayout::Reference) << "no compact layout asked";
    canvas->minPointsPerUnit = 0.71f;

    Image& image = MakeImage({0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {200, 50}, Color::white());
    auto& variant = image.gameObject().AddComponent<LayoutVariant>();
    variant.portrait.sizeDelta = {400, 64};
    variant.landscape.anchoredPosition = {-230, 0};
    auto& hidden = GameObject::Create("Hidden");
    hidden.transform().SetParent(&canvas->transform(), false);
    auto& hiddenRect = hidden.AddComponent<RectTransform>();
    hiddenRect.sizeDelta = {100, 40};
    hidden.AddComponent<LayoutVariant>().portrait.sizeDelta = {300, 64};
    hidden.SetActive(false);
    auto& rt = *image.gameObject().GetComponent<RectTransform>();
    rt.pivot = {0, 1};  // set by a script: no layout gives a pivot, so none takes it back

    RenderSystem::Instance()->SetResolution(320, 568);
    Step();
    EXPECT_EQ(canvas->layout(), CanvasLayout::Portrait);
    EXPECT_NEAR(canvas->scaleFactor(), std::min(320.0f / 440, 568.0f / 790), 1e-5f);
    EXPECT_EQ(rt.sizeDelta, (Vector2{400, 64}));
    EXPECT_EQ(rt.anchoredPosition, (Vector2{10, 20})) << "what the layout leaves stays authored";
    EXPECT_EQ(hiddenRect.sizeDelta, (Vector2{300, 64})) << "hidden elements move too";
    RenderSystem::Instance()->SetResolution(844, 390);
    Step();
    EXPECT_EQ(rt.sizeDelta, (Vector2{200, 50})) << "the portrait size does not stay on";
    EXPECT_EQ(rt.anchoredPosition, (Vector2{-230, 0}));
    RenderSystem::Instance()->SetResolution(1280, 720);
    Step();
    EXPECT_EQ(rt.sizeDelta, (Vector2{200, 50}));
    EXPECT_EQ(rt.anchoredPosition, (Vector2{10, 20}));
    EXPECT_EQ(hiddenRect.sizeDelta, (Vector2{100, 40}));
    EXPECT_EQ(rt.pivot, (Vector2{0, 1}));
    EXPECT_NEAR(canvas->scaleFactor(), 1, 1e-5f);
}

}  // namespace
