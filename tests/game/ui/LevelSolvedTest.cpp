// The solved moment's timing: the chimes go on the next beat of the level's grid after the
// catch that solved it, never closer to now than the time a note is booked ahead; the card and
// the light show when the drawn clock reaches that beat, and a scene change takes them away.

#include <memory>

#include "Game/Audio/ClipPlayer.h"
#include "Game/Progress/Totem.h"
#include "SceneManagement/SceneEvents.h"
#include "UI/LevelSolved.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/audio/SoundTestSupport.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

TEST(LevelSolvedChime, OnTheNextBeatOfTheGridAtLeastALookaheadFromNow) {
    struct Case {
        double solved, now, beat, origin, expected;
    } cases[] = {
        {8.25, 8.26, 0.5, 0, 8.5},        // the next beat after the catch
        {8.3, 8.4, 0.5, 0, 8.5},          // exactly the time a note is booked ahead: taken
        {8.4, 8.45, 0.5, 0, 9.0},         // 50 ms ahead is too close to book: the beat after
        {10.1, 10.12, 0.48, 0.2, 10.28},  // a grid retimed to start at 0.2, at 125 bpm
        {8.25, 8.26, 0, 0, 8.36},         // no grid: as soon as it can be booked
    };
    for (const Case& c : cases)
        EXPECT_NEAR(LevelSolved::ChimeClock(c.solved, c.now, c.beat, c.origin), c.expected, 1e-9)
            << c.solved << " " << c.now;
}

class LevelSolvedTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        Start(testsupport::TestOptions(true));
        clock.now = 8.26;
        events = &GameObject::Create("Events").AddComponent<SceneEvents>();
        totem = &GameObject::Create("Totem").AddComponent<Totem>();
        auto& root = GameObject::Create("Solved");
        root.SetActive(false);
        auto& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<engine::Canvas>();
        card = &Child(canvas, "Card");
        light = &Child(canvas, "Light");
        moment = &root.AddComponent<LevelSolved>();
        moment->card = &card->AddComponent<engine::RectTransform>();
        card->AddComponent<engine::Image>();
        moment->light = &light->AddComponent<engine::Image>();
        root.SetActive(true);
        Step();
    }
    static GameObject& Child(GameObject& parent, const char* name) {
        auto& go = GameObject::Create(name);
        go.transform().SetParent(&parent.transform(), false);
        return go;
    }

    soundtest::ManualDspClock clock;
    SceneEvents* events = nullptr;
    Totem* totem = nullptr;
    LevelSolved* moment = nullptr;
    GameObject* card = nullptr;
    GameObject* light = nullptr;
};

TEST_F(LevelSolvedTest, TheCardAndTheLightShowOnTheChimesBeatAndGoWithTheScene) {
    EXPECT_FALSE(card->activeSelf());
    totem->solved.Invoke(8.25);
    EXPECT_DOUBLE_EQ(moment->ShowClock(), 8.5);
    clock.now = 8.49;
    Step();
    EXPECT_FALSE(card->activeSelf()) << "not before its beat is drawn";
    clock.now = 8.5;
    Step();
    EXPECT_TRUE(card->activeSelf());
    EXPECT_TRUE(light->activeSelf());
    const float bright = moment->light->color.a;
    clock.now = 9.0;
    Step();
    EXPECT_LT(moment->light->color.a, bright) << "the light fades";
    events->sceneChanged.Invoke();
    EXPECT_FALSE(card->activeSelf());
    EXPECT_FALSE(light->activeSelf());
    EXPECT_EQ(moment->ShowClock(), -1);
    // Left alone, it goes by itself after the card's time.
    totem->solved.Invoke(9.0);
    clock.now = moment->ShowClock() + moment->cardDuration + 0.01;
    Step();
    EXPECT_FALSE(card->activeSelf());
}

}  // namespace
