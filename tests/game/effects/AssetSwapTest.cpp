// Asset variants: colour, direction and axis changes, caching, linked swaps, build stripping.

#include <gtest/gtest.h>

#include "Game/Effects/AssetSwap.h"
#include "Game/Effects/ColoredRotatedSprite.h"
#include "Game/Effects/ColoredSprite.h"
#include "Game/Effects/RotatedLocalPosition.h"
#include "Game/Effects/RotatedSprite.h"
#include "Game/Effects/RotatedSwap.h"
#include "Game/Effects/RotatedSwapApply.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::Sprite;

namespace {

// Counts how often it is applied, and to which colour.
class CountingColor : public ColoredAssetBase {
    RONDO_OBJECT(CountingColor, ColoredAssetBase)
public:
    // Mutable because ApplyColor is const; the list keeps repeats, so its size tells how many
    // times the asset was applied.
    mutable std::vector<ColorType> applied;

protected:
    void ApplyColor(GameObject&, ColorType color) const override { applied.push_back(color); }
};

// Gives a sprite a name and nothing else; the tests tell sprites apart by that name.
std::shared_ptr<Sprite> MakeSprite(const std::string& name) {
    auto s = std::make_shared<Sprite>();
    s->SetName(name);
    return s;
}

// Builds swaps on live objects and checks what reaches their assets. A colour change is dropped if
// caching is on and the colour is already held; otherwise it runs through the swap's own assets
// and then on to the linked swaps.
class AssetSwapTest : public testsupport::EngineTest {
protected:
    AssetSwap& MakeSwap(const std::string& name, bool cache = true) {
        auto& go = GameObject::Create(name);
        go.AddComponent<engine::SpriteRenderer>();
        auto& swap = go.AddComponent<AssetSwap>();
        // The component is added to an active object, so it wakes with empty lists and the tests
        // fill them afterwards. With editorOnly off, changes are applied to those assets at run
        // time.
        swap.editorOnly = false;
        swap.cacheState = cache;
        return swap;
    }
};

TEST_F(AssetSwapTest, CacheStateSkipsARepeatedColour) {
    for (bool cache : {true, false}) {
        auto& swap = MakeSwap("Piece", cache);
        auto counter = std::make_shared<CountingColor>();
        swap.coloredAssets = {counter};
        swap.SetColor(ColorType::Red);
        swap.SetColor(ColorType::Red);
        // With caching the second Red is skipped, leaving one entry; without it both calls reach
        // the asset.
        EXPECT_EQ(counter->applied.size(), cache ? 1u : 2u) << "cacheState " << cache;
        swap.SetColor(ColorType::Orange);
        EXPECT_EQ(counter->applied.back(), ColorType::Orange);
        EXPECT_TRUE(swap.colorSet());
    }
}

TEST_F(AssetSwapTest, ColoredSpriteSetsTheRenderersSpriteAndUnknownColoursClearIt) {
    auto& swap = MakeSwap("Ball");
    auto colored = std::make_shared<ColoredSprite>();
    colored->red = MakeSprite("red");
    colored->black = MakeSprite("black");
    swap.coloredAssets = {colored};
    auto* renderer = swap.GetComponent<engine::SpriteRenderer>();
    swap.SetColor(ColorType::Red);
    EXPECT_EQ(renderer->sprite->name(), "red");
    // A value the set has no sprite for must blank the renderer, not leave the red sprite
    // standing.
    swap.SetColor(static_cast<ColorType>(9));
    EXPECT_EQ(renderer->sprite, nullptr);
}

TEST_F(AssetSwapTest, LinkedSwapsHearEveryChangeAfterTheOwnAssets) {
    auto& a = MakeSwap("A");
    auto& b = MakeSwap("B");
    auto order = std::make_shared<std::vector<std::string>>();
    // Writes its tag to a list shared by both assets, so one sequence shows the order across the
    // two swaps.
    class Noting : public ColoredAssetBase {
    public:
        Noting(std::shared_ptr<std::vector<std::string>> o, std::string n)
            : out(std::move(o)), tag(std::move(n)) {}
        std::shared_ptr<std::vector<std::string>> out;
        std::string tag;

    protected:
        void ApplyColor(GameObject&, ColorType) const override { out->push_back(tag); }
    };
    a.coloredAssets = {std::make_shared<Noting>(order, "a")};
    b.coloredAssets = {std::make_shared<Noting>(order, "b")};
    a.syncAssetSwaps = {&b};
    b.syncAssetSwaps = {&a};  // a loop: the cache ends it once both hold the colour
    // The first swap applies its own asset, then calls b, which applies its own and calls back;
    // the first already holds Black, so the call stops there. That needs caching on and the colour
    // stored before it is passed on, otherwise the two would call each other without end.
    a.SetColor(ColorType::Black);
    EXPECT_EQ(*order, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(b.currentColor(), ColorType::Black);
}

TEST_F(AssetSwapTest, AnEditorOnlySwapChangesNothingButPassesChangesOn) {
    auto& go = GameObject::Create("Authored");
    auto& renderer = go.AddComponent<engine::SpriteRenderer>();
    auto colored = std::make_shared<ColoredSprite>();
    colored->red = MakeSprite("red");
    auto& linked = MakeSwap("Linked");
    auto counter = std::make_shared<CountingColor>();
    linked.coloredAssets = {counter};

    // Authored content is read before the object wakes: the lists are there until then.
    go.SetActive(false);
    // Here editorOnly is left at its default, unlike in MakeSwap, so waking empties the asset list
    // but keeps the link.
    auto& swap = go.AddComponent<AssetSwap>();
    swap.coloredAssets = {colored};
    swap.syncAssetSwaps = {&linked};
    go.SetActive(true);  // waking is the build step for editorOnly swaps

    swap.SetColor(ColorType::Red);
    EXPECT_EQ(renderer.sprite, nullptr);
    EXPECT_TRUE(swap.coloredAssets.empty());
    EXPECT_EQ(counter->applied, (std::vector<ColorType>{ColorType::Red}));
}

TEST_F(AssetSwapTest, ColourAndDirectionTogetherShowTheColoursSetForTheDirection) {
    auto& swap = MakeSwap("Emitter");
    auto& rotated = swap.gameObject().AddComponent<RotatedSwap>();
    auto redSet = std::make_shared<RotatedSprite>();
    redSet->up = MakeSprite("red up");
    redSet->left = MakeSprite("red left");
    auto blackSet = std::make_shared<RotatedSprite>();
    blackSet->up = MakeSprite("black up");
    auto byColor = std::make_shared<ColoredRotatedSprite>();
    byColor->red = redSet;
    byColor->black = blackSet;
    swap.coloredAssets = {byColor};
    swap.rotatedAssets = {std::make_shared<RotatedSwapApply>()};
    auto* renderer = swap.GetComponent<engine::SpriteRenderer>();

    // Colour picks the set and direction picks the sprite in it. The sequence gives nothing, "red
    // left", nothing, "black up": Left is remembered when the colour turns black, and that set has
    // no sprite for it.
    swap.SetColor(ColorType::Red);
    EXPECT_EQ(renderer->sprite, nullptr) << "no direction yet: nothing visible changes";
    swap.SetDirection(Direction::Left);
    EXPECT_EQ(renderer->sprite->name(), "red left");
    swap.SetColor(ColorType::Black);
    EXPECT_EQ(renderer->sprite, nullptr) << "the black set has no left sprite";
    swap.SetDirection(Direction::Up);
    EXPECT_EQ(renderer->sprite->name(), "black up");
    EXPECT_TRUE(rotated.isDirectionSet());
}

TEST_F(AssetSwapTest, DirectionsCacheAndCombinedDirectionsGiveTheZeroPosition) {
    auto& swap = MakeSwap("Face");
    auto pos = std::make_shared<RotatedLocalPosition>();
    pos->up = {0, 0.5f, 0};
    pos->right = {0.5f, 0, 0};
    swap.rotatedAssets = {pos};
    swap.SetDirection(Direction::Up);
    EXPECT_EQ(swap.transform().localPosition(), (engine::Vector3{0, 0.5f, 0}));
    // Moved by hand so that a second application would show: it would bring back (0, 0.5, 0).
    swap.transform().SetLocalPosition({3, 3, 0});
    swap.SetDirection(Direction::Up);
    EXPECT_EQ(swap.transform().localPosition(), (engine::Vector3{3, 3, 0}))
        << "a repeat is skipped";
    // The two positions are not added up to (0.5, 0.5, 0); a combined direction matches no single
    // entry and gives zero.
    swap.SetDirection(Direction::Up | Direction::Right);
    EXPECT_EQ(swap.transform().localPosition(), engine::Vector3::zero());
}

}  // namespace
