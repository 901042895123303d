// The example quarter block controller under content/anim: a tap turns it a quarter clockwise,
// and the turn's events switch the sweep on and off and report the end of the turn.

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Content.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// The operations a rotatable block offers its animation, logged in call order.
class TurningBlock : public Behaviour {
    RONDO_OBJECT(TurningBlock, Behaviour)
public:
    std::vector<std::string> calls;
    void EnableRotateCollider() { calls.push_back("Enable"); }
    void DisableRotateCollider() { calls.push_back("Disable"); }
    void RotationDone() { calls.push_back("Done"); }
    static void Reflect(TypeBuilder& t) {
        t.Operation("EnableRotateCollider", &TurningBlock::EnableRotateCollider);
        t.Operation("DisableRotateCollider", &TurningBlock::DisableRotateCollider);
        t.Operation("RotationDone", &TurningBlock::RotationDone);
    }
};
RONDO_REGISTER(TurningBlock);

class QuarterBlockContent : public testsupport::EngineTest {
protected:
    void SetUp() override { Start(testsupport::TestOptions(false, RONDO_CONTENT_DIR)); }

    // Degrees in [0, 360).
    static float ZAngle(const Animator& a) { return a.transform().localEulerAngles().z; }
};

TEST_F(QuarterBlockContent, LoadsCleanly) {
    std::vector<std::string> errors;
    auto controller =
        eng().assets().Load<AnimatorController>("anim/Quarter Block.controller.json", &errors);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    ASSERT_TRUE(controller);
    ASSERT_EQ(controller->layers.size(), 1u);
    EXPECT_EQ(controller->layers[0].states.size(), 8u);
}

TEST_F(QuarterBlockContent, EachTapTurnsAQuarterClockwiseWithTheSweepEvents) {
    auto& go = GameObject::Create("Block");
    auto& block = go.AddComponent<TurningBlock>();
    auto& a = go.AddComponent<Animator>();
    a.SetController(eng().assets().Load<AnimatorController>("anim/Quarter Block.controller.json"));
    a.Play("Left", 0, 1);  // shows its facing at rest
    Step();
    EXPECT_NEAR(ZAngle(a), 90, 1e-3);

    const char* next[] = {"Up", "Right", "Down", "Left"};
    const float angle[] = {0, 270, 180, 90};
    for (int i = 0; i < 4; ++i) {
        block.calls.clear();
        a.SetTrigger(Animator::StringToHash("Rotate"));
        for (int f = 0; f < 20; ++f) Step();  // a third of a second: the turn takes a quarter
        EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, StringToHash(next[i]));
        EXPECT_NEAR(std::fmod(ZAngle(a) + 360.0f, 360.0f), angle[i], 1e-2) << next[i];
        EXPECT_EQ(block.calls, (std::vector<std::string>{"Enable", "Disable", "Done"})) << next[i];
    }
}

}  // namespace
