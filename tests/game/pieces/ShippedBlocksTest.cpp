// The shipped rotatable block templates: a tap turns the facing at once, the picture turns with
// the animation, the sweep is on only while it turns, and at rest the block shows the new
// facing's own picture with its box back.

#include <string>

#include "Game/Pieces/HalfBlock.h"
#include "Game/Pieces/QuarterBlock.h"
#include "engine/anim/Animator.h"
#include "engine/core/Hash.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/balls/BallWorld.h"

namespace {

using balltest::BallWorld;

class ShippedBlocksTest : public BallWorld {
protected:
    void SetUp() override {
        BallWorld::SetUp();
        AddSoundManager();
    }

    RotatableBlock& Place(const std::string& prefabPath) {
        auto prefab = eng().assets().Load<engine::Prefab>(prefabPath);
        EXPECT_TRUE(prefab && prefab->HasRoot()) << prefabPath;
        engine::GameObject& go = engine::Instantiate(prefab->root(), engine::Vector3(2.5f, 2.5f, 0),
                                                     engine::Quaternion::identity());
        Steps(1);  // the rest state is taken in the first update
        return *go.GetComponent<RotatableBlock>();
    }

    static const engine::SpriteRenderer& Picture(RotatableBlock& block) {
        return *block.transform().Find("Body")->gameObject().GetComponent<engine::SpriteRenderer>();
    }

    std::shared_ptr<engine::Sprite> Sprite(const std::string& name) {
        return eng().assets().Load<engine::Sprite>("sprites/" + name + ".png");
    }
};

struct TurnCase {
    const char* prefab;
    const char* restStates[4];  // before the first tap, then after each tap
    const char* pictures[4];
    float turnSeconds;
};

TEST_F(ShippedBlocksTest, EachTapTurnsToTheNextFacingWithItsOwnPicture) {
    const TurnCase cases[] = {
        {"prefabs/QuarterBlock.prefab.json",
         {"Up", "Right", "Down", "Left"},
         {"QuarterBlockUp", "QuarterBlockRight", "QuarterBlockDown", "QuarterBlockLeft"},
         0.25f},
        // NE, SW, NE, SW: the picture follows the dominant direction.
        {"prefabs/HalfBlock.prefab.json",
         {"East", "West", "East", "West"},
         {"HalfBlockUp", "HalfBlockDown", "HalfBlockUp", "HalfBlockDown"},
         0.3f},
    };
    for (const TurnCase& c : cases) {
        RotatableBlock& block = Place(c.prefab);
        ASSERT_TRUE(block.animator && block.blockCollider && block.rotateCollider) << c.prefab;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::string(c.prefab) + " rest " + c.restStates[i]);
            EXPECT_EQ(block.animator->GetCurrentAnimatorStateInfo(0).shortNameHash,
                      engine::StringToHash(c.restStates[i]));
            EXPECT_EQ(Picture(block).sprite, Sprite(c.pictures[i]));
            EXPECT_NEAR(block.transform().Find("Body")->localEulerAngles().z, 0, 1e-3f)
                << "at rest the picture is not turned";
            EXPECT_TRUE(block.blockCollider->enabled());
            EXPECT_FALSE(block.rotateCollider->enabled());
            if (i == 3) break;

            Direction before = block.FaceDirections();
            block.Rotate(static_cast<int>(block.Rotation()));
            EXPECT_NE(block.FaceDirections(), before) << "the facing changes at the tap";
            EXPECT_FALSE(block.blockCollider->enabled());
            Steps(static_cast<int>(c.turnSeconds / 2 / 0.02f));
            EXPECT_TRUE(block.rotateCollider->enabled()) << "the sweep is on mid-turn";
            EXPECT_FALSE(block.blockCollider->enabled());
            Steps(static_cast<int>(c.turnSeconds / 0.02f));
        }
        engine::Destroy(&block.gameObject());
        Steps(1);
    }
}

}  // namespace
