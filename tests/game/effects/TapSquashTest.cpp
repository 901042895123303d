// The tapped piece's squash: a press flattens the picture and it springs back to exactly the
// scale it had, also when an animation writes the scale meanwhile.

#include <gtest/gtest.h>

#include "Game/Effects/TapSquash.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class TapSquashTest : public testsupport::EngineTest {
protected:
    TapSquash& MakePiece() {
        auto& go = GameObject::Create("Piece");
        auto& body = GameObject::Create("Body");
        body.transform().SetParent(&go.transform());
        this->body = &body.transform();
        auto& s = go.AddComponent<TapSquash>();
        s.target = &body.transform();
        return s;
    }
    engine::Transform* body = nullptr;
};

TEST_F(TapSquashTest, APressFlattensThePictureAndItSpringsBackToItsOwnScale) {
    TapSquash& s = MakePiece();
    body->SetLocalScale({0.8f, 0.8f, 1});
    Step();
    s.Squash();
    Step(s.duration / 2);
    Vector3 mid = body->localScale();
    EXPECT_GT(mid.x, 0.8f);
    EXPECT_LT(mid.y, 0.8f * (1 - 0.9f * s.amount));
    EXPECT_EQ(mid.z, 1);
    Step(s.duration);
    EXPECT_FALSE(s.Squashing());
    EXPECT_EQ(body->localScale(), (Vector3{0.8f, 0.8f, 1}));
}

TEST_F(TapSquashTest, AScaleWrittenByAnotherDuringTheSquashBecomesTheBase) {
    TapSquash& s = MakePiece();
    s.Squash();
    Step(0.04);
    body->SetLocalScale({0.5f, 0.5f, 1});  // a turn's animation, say
    Step(0.04);
    EXPECT_LT(body->localScale().y, 0.5f);
    s.Squash();  // pressed again mid-squash: no squash compounds on the last
    Step(s.duration + 0.01);
    EXPECT_EQ(body->localScale(), (Vector3{0.5f, 0.5f, 1}));
    // Disabled mid-squash: the picture is left as it was.
    s.Squash();
    Step(0.04);
    s.SetEnabled(false);
    EXPECT_EQ(body->localScale(), (Vector3{0.5f, 0.5f, 1}));
}

}  // namespace
