// A colour-blind symbol shows only while the option is on and the piece's body is on show (a
// ball back in its pool keeps no symbol on the board), and sits beside the piece's centre on
// the side away from the direction the piece faces, upright whatever the piece's turn.

#include <memory>

#include "Game/Effects/AssetSwap.h"
#include "Game/Effects/ColorSymbol.h"
#include "Platform/Native/FileManagerNativeText.h"
#include "UI/PlayerOptions.h"
#include "engine/render/SpriteRenderer.h"
#include "game/platform/ServiceFixture.h"

using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vector2;

namespace {

class ColorSymbolTest : public platformtest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        MakeLocator(std::make_shared<Platform::Native::FileManagerNativeText>());
        options = &GameObject::Create("Options").AddComponent<PlayerOptions>();
        Step();
        options->SetColorBlind(true);
    }

    // A piece at (2, 3) with a body, a symbol and an outline, coloured red.
    ColorSymbol& MakePiece(bool followBody) {
        auto& piece = GameObject::Create("Piece");
        piece.transform().SetPosition({2, 3, 0});
        swap = &piece.AddComponent<AssetSwap>();
        body = &Child(piece, "Body");
        auto& s = piece.AddComponent<ColorSymbol>();
        s.symbol = &Child(piece, "Symbol");
        s.outline = &Child(piece, "Outline");
        s.red = std::make_shared<engine::Sprite>();
        if (followBody) s.follow = body;
        swap->SetColor(ColorType::Red);
        return s;
    }
    static SpriteRenderer& Child(GameObject& parent, const char* name) {
        auto& go = GameObject::Create(name);
        go.transform().SetParent(&parent.transform());
        return go.AddComponent<SpriteRenderer>();
    }

    PlayerOptions* options = nullptr;
    AssetSwap* swap = nullptr;
    SpriteRenderer* body = nullptr;
};

TEST_F(ColorSymbolTest, TheSymbolShowsOnlyWhileTheOptionIsOnAndTheFollowedBodyIsShown) {
    struct Case {
        bool follow, bodyShown, optionOn, symbolShown;
    } cases[] = {
        {true, true, true, true},
        {true, false, true, false},  // a ball put back in its pool
        {true, true, false, false},
        {false, false, true, true},  // nothing followed: body ignored
    };
    for (const Case& c : cases) {
        ColorSymbol& s = MakePiece(c.follow);
        options->SetColorBlind(c.optionOn);
        body->SetEnabled(c.bodyShown);
        Step();
        SCOPED_TRACE(testing::Message() << "follow " << c.follow << ", body " << c.bodyShown
                                        << ", option " << c.optionOn);
        EXPECT_EQ(s.symbol->enabled(), c.symbolShown);
        EXPECT_EQ(s.outline->enabled(), c.symbolShown);
        EXPECT_EQ(s.Shown(), c.symbolShown ? ColorType::Red : ColorType::White);
        // The body back on show (the pool hands the ball out again) brings the symbol back.
        body->SetEnabled(true);
        options->SetColorBlind(true);
        Step();
        EXPECT_TRUE(s.symbol->enabled());
        engine::Destroy(&s.gameObject());
        Step();
    }
}

TEST_F(ColorSymbolTest, TheOffsetTurnsWithTheDirectionAwayFromThePiecesArrow) {
    // Authored for Up (an emitter whose arrow points up and right): the symbol sits down-left.
    const Vector2 authored{-0.3f, -0.2f};
    struct Case {
        Direction direction;
        Vector2 expected;
    } cases[] = {
        {Direction::Up, {-0.3f, -0.2f}},
        {Direction::Right, {-0.2f, 0.3f}},
        {Direction::Down, {0.3f, 0.2f}},
        {Direction::Left, {0.2f, -0.3f}},
        {Direction::Up | Direction::Right, {-0.3f, -0.2f}},  // not one direction: as authored
    };
    ColorSymbol& s = MakePiece(true);
    s.offset = authored;
    s.turnWithDirection = true;
    s.transform().SetRotation(engine::Quaternion::Euler(0, 0, 90));  // the piece turned
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        EXPECT_EQ(ColorSymbol::TurnedOffset(authored, c.direction), c.expected);
        swap->SetDirection(c.direction);
        Step();
        for (SpriteRenderer* r : {s.symbol.get(), s.outline.get()}) {
            const engine::Vector3 p = r->transform().position();
            EXPECT_NEAR(p.x, 2 + c.expected.x, 1e-5);
            EXPECT_NEAR(p.y, 3 + c.expected.y, 1e-5);
            EXPECT_EQ(r->transform().rotation(), engine::Quaternion::identity()) << "upright";
        }
    }
}

}  // namespace
