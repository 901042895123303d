// Random sprites: no repeat in a row, the first draw with nothing shown before, the starting
// index from the renderer's sprite, the colour that goes with each sprite, and the same
// sequence from the same seed.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Effects/RandomColoredSprite.h"
#include "Game/Effects/RandomSprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Make builds a piece with n sprites, and Draws randomizes it and records the indices. The tests
// share the engine's global Random, so one that depends on a certain sequence seeds it before
// drawing.
class RandomSpriteTest : public testsupport::EngineTest {
protected:
    void SetUp() override { Start(testsupport::TestOptions(true)); }
    // n may be at most 5, the length of the shape table; a larger n would read past its end.
    std::vector<std::shared_ptr<Sprite>> Sprites(int n) {
        const char* shapes[] = {"circle", "square", "triangle", "diamond", "ring"};
        std::vector<std::shared_ptr<Sprite>> out;
        for (int i = 0; i < n; ++i) out.push_back(Sprite::FromShape(shapes[i], 8));
        return out;
    }
    template <class T>
    T& Make(int n, int shown = -1) {
        GameObject& go = GameObject::Create("Random");
        auto& renderer = go.AddComponent<SpriteRenderer>();
        auto sprites = Sprites(n);
        if (shown >= 0) renderer.sprite = sprites[static_cast<size_t>(shown)];
        // The object is inactive while the component is added and filled, so whatever runs on
        // activation already finds the sprite list and the renderer's sprite. With shown at -1 the
        // renderer has no sprite.
        go.SetActive(false);
        T& random = go.AddComponent<T>();
        random.sprites = sprites;
        go.SetActive(true);
        return random;
    }
    std::vector<int> Draws(RandomSprite& r, int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            r.Randomize();
            out.push_back(r.Index());
            EXPECT_EQ(r.GetComponent<SpriteRenderer>()->sprite, r.CurrentSprite());
        }
        return out;
    }
};

TEST_F(RandomSpriteTest, TwoSpritesStartWithTheFirstAndAlternateStrictly) {
    for (uint32_t seed : {0u, 1u, 77u}) {
        Random::InitState(seed);
        auto& r = Make<RandomSprite>(2);
        // Index() is 0 before any draw, yet the first draw may still give 0, because nothing was
        // shown that it could repeat. After that, barring repeats leaves one choice per draw, so
        // the seed makes no difference.
        EXPECT_EQ(Draws(r, 8), (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1})) << "seed " << seed;
    }
}

TEST_F(RandomSpriteTest, OneSpriteIsAlwaysShownAndAnEmptyListDoesNothing) {
    // With one sprite the ban on repeats has to give way, or there would be nothing left to pick.
    auto& one = Make<RandomSprite>(1);
    EXPECT_EQ(Draws(one, 4), (std::vector<int>{0, 0, 0, 0}));
    auto& none = Make<RandomSprite>(0);
    none.Randomize();
    EXPECT_EQ(none.CurrentSprite(), nullptr);
}

TEST_F(RandomSpriteTest, WithPreventRepeatNoSpriteComesTwiceInARowAndAllAreDrawn) {
    Random::InitState(3);
    auto& r = Make<RandomSprite>(4);
    std::vector<int> draws = Draws(r, 400);
    std::vector<int> counts(4);
    for (size_t i = 0; i < draws.size(); ++i) {
        counts[static_cast<size_t>(draws[i])]++;
        if (i > 0) {
            ASSERT_NE(draws[i], draws[i - 1]) << "draw " << i;
        }
    }
    // An even spread of 400 draws over 4 sprites gives 100 each. The bound of 60 leaves room for
    // chance, and the fixed seed keeps the counts the same from run to run.
    for (int c : counts) EXPECT_GT(c, 60);
}

TEST_F(RandomSpriteTest, WithoutPreventRepeatTheSameSpriteMayComeTwice) {
    Random::InitState(3);
    auto& r = Make<RandomSprite>(3);
    r.preventRepeat = false;
    std::vector<int> draws = Draws(r, 60);
    bool repeated = false;
    for (size_t i = 1; i < draws.size(); ++i) repeated |= draws[i] == draws[i - 1];
    EXPECT_TRUE(repeated);
}

TEST_F(RandomSpriteTest, TheSameSeedGivesTheSameSprites) {
    Random::InitState(42);
    auto first = Draws(Make<RandomSprite>(5), 20);
    Random::InitState(42);
    // A new object is made as well as reseeding, since the last index of the old one would affect
    // the first draw.
    auto second = Draws(Make<RandomSprite>(5), 20);
    EXPECT_EQ(first, second);
    Random::InitState(43);
    EXPECT_NE(Draws(Make<RandomSprite>(5), 20), first);
}

TEST_F(RandomSpriteTest, TheStartingIndexIsTheShownSpriteButAColoredOneStartsAtZero) {
    EXPECT_EQ(Make<RandomSprite>(3, 2).Index(), 2);
    EXPECT_EQ(Make<RandomSprite>(3).Index(), 0);
    auto& colored = Make<RandomColoredSprite>(3, 2);
    EXPECT_EQ(colored.Index(), 0);
    // Colours are looked up by sprite index, so the list needs one for each of the three sprites.
    colored.colors = {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}};
    Random::InitState(9);
    for (int i = 0; i < 10; ++i) {
        colored.Randomize();
        Color c = colored.CurrentColor();
        Color want = colored.colors[static_cast<size_t>(colored.Index())];
        EXPECT_EQ(c.r, want.r);
        EXPECT_EQ(c.g, want.g);
        EXPECT_EQ(c.b, want.b);
    }
}

}  // namespace
