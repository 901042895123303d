// The shipped goal and totem templates: the gate shows the picture of its axis and colour, dark
// until a catch and lit after it, the miss burst takes the passing ball's colour, and the totem
// carries its slice groups, stage clips and pulse.

#include <string>

#include "Game/Audio/ClipPlayer.h"
#include "Game/Effects/ColorContainer.h"
#include "Game/Effects/PositionedParticles.h"
#include "Game/Pieces/Goal.h"
#include "Game/Progress/Totem.h"
#include "Game/Progress/TotemSlice.h"
#include "engine/anim/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/balls/BallWorld.h"

namespace {

using balltest::BallWorld;
using engine::Vector2;

// Places the shipped goal and totem templates in a ball world and checks what they show and report
// while balls pass and goals are activated. Place instantiates a template, a few steps let it
// settle, and the Part, Shown, Picture and Sprite helpers then look up its children by path and
// compare their sprites with the loaded assets. In the goal tests a ball is launched so that it
// reaches the gate on a chosen instant, and its colour decides between a catch and a miss. The
// totem tests place goals beside the totem and step once before reading it.
class ShippedGoalTest : public BallWorld {
protected:
    // The particles object has to be there before a template is placed; the totem test later asks
    // PositionedParticles::Instance() whether the pulse is registered.
    void SetUp() override {
        BallWorld::SetUp();
        AddSoundManager();
        engine::GameObject::Create("Particles").AddComponent<PositionedParticles>();
    }

    engine::GameObject& Place(const std::string& prefabPath, Vector2 at) {
        auto prefab = eng().assets().Load<engine::Prefab>(prefabPath);
        // ASSERT_TRUE needs a function that returns void, so a template that fails to load is
        // reported with EXPECT_TRUE and its path.
        EXPECT_TRUE(prefab && prefab->HasRoot()) << prefabPath;
        return engine::Instantiate(prefab->root(), engine::Vector3(at.x, at.y, 0),
                                   engine::Quaternion::identity());
    }
    // Takes a path of child names such as "Horizontal/Dark" and returns null when Find has no
    // match.
    static engine::GameObject* Part(engine::GameObject& go, const char* path) {
        engine::Transform* t = go.transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // Reads the part's own active flag, not that of its parents, so "Vertical/Dark" can count as
    // shown under a hidden "Vertical". A part that does not exist counts as not shown.
    static bool Shown(engine::GameObject& go, const char* path) {
        engine::GameObject* part = Part(go, path);
        return part && part->activeSelf();
    }
    // The part must exist and carry a SpriteRenderer; neither is checked here.
    std::shared_ptr<engine::Sprite> Picture(engine::GameObject& go, const char* path) {
        return Part(go, path)->GetComponent<engine::SpriteRenderer>()->sprite;
    }
    std::shared_ptr<engine::Sprite> Sprite(const std::string& name) {
        return eng().assets().Load<engine::Sprite>("sprites/" + name + ".png");
    }
    // The next multiple of 0.25 s at least 0.1 s away, which leaves room to step to 0.06 s before
    // it.
    double NextInstant() const { return std::ceil((Now() + 0.1) / 0.25) * 0.25; }
};

// `from` lies half a unit before `at` along both axes, as in (2, 1.5) for the gate at (2.5, 2), so
// a ball heading (1, 1) needs 0.25 s from there to the gate.
struct ShippedAxisCase {
    Vector2 at;
    const char* shown;
    const char* hidden;
    const char* axis;
    Vector2 from;  // a ball crossing the gate from here heads (1, 1)
};

TEST_F(ShippedGoalTest, TheGateShowsItsAxisAndColourDarkThenLitAfterACatch) {
    const ShippedAxisCase cases[] = {
        {{2.5f, 2}, "Horizontal", "Vertical", "Horizontal", {2, 1.5f}},
        {{2, 2.5f}, "Vertical", "Horizontal", "Vertical", {1.5f, 2}},
    };
    for (const ShippedAxisCase& c : cases) {
        SCOPED_TRACE(c.axis);
        engine::GameObject& go = Place("prefabs/Goal.prefab.json", c.at);
        Goal& goal = *go.GetComponent<Goal>();
        goal.SetColor(ColorType::Orange);
        Steps(2);
        std::string dark = std::string(c.shown) + "/Dark", lit = std::string(c.shown) + "/Lit";
        EXPECT_TRUE(Shown(go, c.shown));
        EXPECT_FALSE(Shown(go, c.hidden));
        EXPECT_TRUE(Shown(go, dark.c_str()));
        EXPECT_FALSE(Shown(go, lit.c_str()));
        // Compares shared pointers, so the renderer must hold the very sprite object that the
        // asset store returns for that name, not just one that looks like it.
        EXPECT_EQ(Picture(go, dark.c_str()), Sprite(std::string("GoalOrange") + c.axis + "Dark"));
        EXPECT_EQ(Picture(go, lit.c_str()), Sprite(std::string("GoalOrange") + c.axis + "Lit"));

        double instant = NextInstant();
        StepUntil(instant - 0.06);
        // The start is pulled back by 0.12 along each axis because the ball covers two units per
        // second and is launched 0.06 s early: 2 * 0.06 = 0.12. It therefore passes `from` exactly
        // at `instant`.
        Ball& ball = Launch(c.from - Vector2(0.12f, 0.12f), {1, 1}, instant - 0.06);
        // The ball must have the goal's colour to be caught; the next test shows a miss with
        // colours that differ.
        ball.SetColor(ColorType::Orange);
        // The ball is over the gate at instant + 0.25, and one more step lets the catch show in
        // the picture.
        StepUntil(instant + 0.25);
        Steps(1);
        EXPECT_TRUE(goal.Lit());
        EXPECT_TRUE(Shown(go, lit.c_str())) << "lit from the catch on";
        EXPECT_FALSE(Shown(go, dark.c_str()));
        engine::DestroyImmediate(&go);
        Steps(1);
    }
}

TEST_F(ShippedGoalTest, TheMissBurstTakesThePassingBallsColour) {
    engine::GameObject& go = Place("prefabs/Goal.prefab.json", {2.5f, 2});
    Goal& goal = *go.GetComponent<Goal>();
    Steps(1);
    double instant = NextInstant();
    StepUntil(instant - 0.06);
    // The goal keeps the template's colour here, so the orange ball does not match it. The launch
    // is pulled back by 0.12 again, to pass (2, 1.5) at `instant`.
    Ball& ball = Launch({2 - 0.12f, 1.5f - 0.12f}, {1, 1}, instant - 0.06);
    ball.SetColor(ColorType::Orange);
    StepUntil(instant);
    engine::ParticleSystem* miss = goal.missParticles.get();
    ASSERT_NE(miss, nullptr);
    EXPECT_TRUE(miss->isPlaying());
    auto orange = eng().assets().Load<ColorContainer>("levels/level1/Orange.color.json");
    ASSERT_TRUE(orange);
    EXPECT_EQ(miss->main.startColor, orange->color);
    // Well past the gate: 0.4 s after (2, 1.5) the ball's straight path has reached (2.8, 2.3),
    // while it crossed the gate at 0.25 s.
    StepUntil(instant + 0.4);
    EXPECT_TRUE(ball.Active()) << "the orange ball crossed the red goal";
}

TEST_F(ShippedGoalTest, TheTotemHasThreeSliceGroupsItsStageClipsAndItsPulse) {
    engine::GameObject& go = Place("prefabs/Totem.prefab.json", {3, 0});
    Totem& totem = *go.GetComponent<Totem>();
    // Asserted, not just expected, because the loop below indexes three containers.
    ASSERT_EQ(totem.sliceContainers.size(), 3u);
    // The group at index k - 1 holds k slices, so the totem has a matching group for one, two or
    // three goals.
    for (int k = 1; k <= 3; ++k) {
        engine::GameObject* group = totem.sliceContainers[static_cast<size_t>(k - 1)].get();
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->transform().childCount(), k);
        for (int i = 0; i < k; ++i)
            EXPECT_NE(group->transform().GetChild(i).gameObject().GetComponent<TotemSlice>(),
                      nullptr);
    }
    ASSERT_EQ(totem.progressionSounds.size(), 3u);
    for (const TotemSound& level : totem.progressionSounds)
        for (int s = 0; s < 3; ++s) EXPECT_NE(level[s], nullptr) << "stage " << s + 1;
    ASSERT_TRUE(totem.ascendSound && totem.descendSound);
    EXPECT_NE(totem.ascendSound->Sound(), nullptr);
    EXPECT_NE(totem.descendSound->Sound(), nullptr);
    EXPECT_TRUE(totem.moveAudioSource && totem.progressionAudioSource);

    // Two goals in the scene call for the two-slice group at index 1. Only the first is
    // recoloured, which lets the slice order be told from the colours.
    Place("prefabs/Goal.prefab.json", {1, 2.5f}).GetComponent<Goal>()->SetColor(ColorType::Orange);
    Place("prefabs/Goal.prefab.json", {5, 2.5f});
    Steps(1);
    EXPECT_EQ(totem.NumSlices(), 2);
    EXPECT_TRUE(totem.sliceContainers[1]->activeSelf());
    EXPECT_FALSE(totem.sliceContainers[0]->activeSelf());
    EXPECT_TRUE(PositionedParticles::Instance()->IsRegistered(*totem.pulseEffectRoot));
    // Clockwise from below the origin (0, 0): the goal on the left first.
    EXPECT_EQ(totem.GoalAt(0)->Color(), ColorType::Orange);
    // Slice 0 of the group in use stands for GoalAt(0), so it must take that goal's colour and the
    // matching sprite.
    auto* first =
        totem.SliceContainer()->transform().GetChild(0).gameObject().GetComponent<TotemSlice>();
    EXPECT_EQ(first->Color(), ColorType::Orange);
    EXPECT_EQ(first->GetComponent<engine::SpriteRenderer>()->sprite, Sprite("TotemSliceOrange"));
}

TEST_F(ShippedGoalTest, TheSolvedTotemGlows) {
    engine::GameObject& go = Place("prefabs/Totem.prefab.json", {3, 0});
    Totem& totem = *go.GetComponent<Totem>();
    Goal& goal = *Place("prefabs/Goal.prefab.json", {1, 2.5f}).GetComponent<Goal>();
    Steps(1);
    const engine::SpriteRenderer& glow = *Part(go, "Glow")->GetComponent<engine::SpriteRenderer>();
    // A single goal activated three times fills the totem. Each activation is set 0.01 s ahead and
    // followed by 60 steps, 1.2 s, before the next one.
    for (int i = 0; i < 3; ++i) {
        totem.ActivateGoal(goal, Now() + 0.01);
        Steps(60);
    }
    ASSERT_TRUE(totem.FullyActive());
    // Another 0.6 s for the animator to arrive in "Active" and for the glow to fade in past half.
    Steps(30);
    auto* animator = go.GetComponent<engine::Animator>();
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).shortNameHash,
              engine::StringToHash("Active"));
    EXPECT_GT(glow.color.a, 0.5f);
}

}  // namespace
