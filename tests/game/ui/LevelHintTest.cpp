// The first level's hint on the shipped emitter and quarter block: it shows its first step until
// an emitter is on, then the second until a block has turned, then nothing; a step already done
// when it comes up is skipped.

#include <string>

#include "Game/Balls/Emitter.h"
#include "Game/Balls/EmitterManager.h"
#include "Game/Pieces/QuarterBlock.h"
#include "UI/LevelHint.h"
#include "engine/core/Prefab.h"
#include "engine/render/TextMesh.h"
#include "game/balls/BallWorld.h"

namespace {

using balltest::BallWorld;
using engine::Vector2;

class LevelHintTest : public BallWorld {
protected:
    void SetUp() override {
        BallWorld::SetUp();
        AddSoundManager();
        auto& managerGo = engine::GameObject::Create("Managers");
        managerGo.SetActive(false);
        auto& manager = managerGo.AddComponent<EmitterManager>();
        manager.config = config;
        managerGo.SetActive(true);
        emitter = Place("prefabs/Emitter.prefab.json", {1, 0.5f}).GetComponent<Emitter>();
        block =
            Place("prefabs/QuarterBlock.prefab.json", {2.5f, 2.5f}).GetComponent<QuarterBlock>();
        ASSERT_NE(emitter, nullptr);
        ASSERT_NE(block, nullptr);

        auto& go = engine::GameObject::Create("Hint");
        go.SetActive(false);
        text = &go.AddComponent<engine::TextMesh>();
        hint = &go.AddComponent<LevelHint>();
        hint->steps = {"Tap the emitter", "Tap the block"};
        hint->emitters = {engine::Ref<Emitter>(emitter)};
        hint->blocks = {engine::Ref<RotatableBlock>(block)};
    }

    engine::GameObject& Place(const std::string& prefabPath, Vector2 at) {
        auto prefab = eng().assets().Load<engine::Prefab>(prefabPath);
        EXPECT_TRUE(prefab && prefab->HasRoot()) << prefabPath;
        return engine::Instantiate(prefab->root(), engine::Vector3(at.x, at.y, 0),
                                   engine::Quaternion::identity());
    }
    void Begin() {
        hint->gameObject().SetActive(true);
        Step();
    }
    // The text on screen: none while the renderer is off.
    std::string Shown() const { return text->enabled() ? text->text : std::string("(hidden)"); }

    Emitter* emitter = nullptr;
    QuarterBlock* block = nullptr;
    engine::TextMesh* text = nullptr;
    LevelHint* hint = nullptr;
};

TEST_F(LevelHintTest, ShowsTheEmitterThenTheBlockThenNothing) {
    Begin();
    EXPECT_EQ(Shown(), "Tap the emitter");
    Step();
    block->Rotate(0);  // no turn: the step stays
    Step();
    EXPECT_EQ(Shown(), "Tap the emitter");

    emitter->SetEmitting(true);
    Step();
    EXPECT_EQ(hint->Step(), 1);
    EXPECT_EQ(Shown(), "Tap the block");
    emitter->SetEmitting(false);  // switching it off again does not bring the first step back
    Step();
    EXPECT_EQ(Shown(), "Tap the block");

    block->Rotate(1);
    Step();
    EXPECT_EQ(hint->Step(), 2);
    EXPECT_EQ(Shown(), "(hidden)");
    EXPECT_EQ(text->text, "");
}

TEST_F(LevelHintTest, AStepAlreadyDoneIsSkipped) {
    Begin();
    block->Rotate(1);  // turned before any emitter is on: the first step stays up
    Step();
    EXPECT_EQ(Shown(), "Tap the emitter");
    emitter->SetEmitting(true);
    Step();
    EXPECT_EQ(Shown(), "(hidden)") << "the block has turned already: no second step";
}

TEST_F(LevelHintTest, AnEmitterStoredAsOnStartsAtTheSecondStep) {
    emitter->SetEmitting(true);
    Begin();
    EXPECT_EQ(Shown(), "Tap the block");
}

TEST_F(LevelHintTest, APieceMovedAWholeCellEndsTheSecondStepAndANudgeDoesNot) {
    // A slider or a character: what counts is where it stands, not how it got there.
    auto& mover = engine::GameObject::Create("Slider");
    mover.transform().SetPosition({3.5f, 1.5f, 0});
    hint->steps = {"Tap the emitter", "Swipe the slider"};
    hint->blocks.clear();
    hint->movers = {engine::Ref<engine::GameObject>(&mover)};
    Begin();
    emitter->SetEmitting(true);
    Step();
    EXPECT_EQ(Shown(), "Swipe the slider");
    mover.transform().SetPosition({3.6f, 1.5f, 0});  // lifted and dropped back home
    Step();
    EXPECT_EQ(Shown(), "Swipe the slider");
    mover.transform().SetPosition({3.5f, 2.5f, 0});
    Step();
    EXPECT_EQ(Shown(), "(hidden)");
}

TEST_F(LevelHintTest, WithNothingToTurnOrMoveOnlyTheFirstStepShows) {
    hint->steps = {"Switch both emitters on", "never shown"};
    hint->blocks.clear();
    Begin();
    EXPECT_EQ(Shown(), "Switch both emitters on");
    emitter->SetEmitting(true);
    Step();
    EXPECT_EQ(Shown(), "(hidden)");
}

TEST_F(LevelHintTest, WithALocalizationTheStepsAreIdsOfItsTexts) {
    hint->localization = eng().assets().Load<Platform::Localization>("ui/Localization.asset.json");
    ASSERT_TRUE(hint->localization);
    hint->steps = {"Hint.Emitter", "Hint.Block"};
    Begin();
    EXPECT_EQ(Shown(), hint->localization->Localize("Hint.Emitter"));
    EXPECT_NE(Shown(), "Hint.Emitter") << "the id itself is shown: the shipped table lacks it";
    emitter->SetEmitting(true);
    Step();
    EXPECT_EQ(Shown(), hint->localization->Localize("Hint.Block"));
}

}  // namespace
