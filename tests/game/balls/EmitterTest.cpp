// Emitters and their manager on a running engine: the shared cadence, the launch directions,
// and how often the emission sound is asked for when emitters go on and off.

#include <vector>

#include "Game/Audio/Sound.h"
#include "Game/Balls/Emitter.h"
#include "Game/Balls/EmitterManager.h"
#include "Game/Effects/ColorContainer.h"
#include "engine/anim/Animator.h"
#include "engine/core/Hash.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/balls/BallWorld.h"

namespace {

using balltest::BallWorld;
using engine::Vector2;

// Runs emitters against a live manager, ball pool and sound manager, and checks launches, sound
// requests and the on/off state. Switching an emitter on registers it with the manager; once the
// DSP clock reaches nextEmitClock, the emitters that are on launch a ball, and the manager moves
// nextEmitClock on by one interval and asks for that instant's sound. Time moves only through
// Steps and StepUntil, so calls made between them share one instant. Tests read nextEmitClock
// before stepping, because reaching it changes it.
class EmitterTest : public BallWorld {
protected:
    void SetUp() override {
        // The base set-up comes first: it starts the engine and creates the config handed to the
        // manager below.
        BallWorld::SetUp();
        sounds = &AddSoundManager();

        auto& managerGo = engine::GameObject::Create("Emitters");
        // Kept inactive until config and emitSounds are filled in, so that the component is not
        // enabled with empty fields.
        managerGo.SetActive(false);
        manager = &managerGo.AddComponent<EmitterManager>();
        manager->config = config;
        manager->emitSounds = eng().assets().Load<Sound>("levels/level1/Emit.sound.json");
        // A fatal failure here leaves SetUp early, and GoogleTest then skips the test body, so no
        // test runs with a missing sound.
        ASSERT_TRUE(manager->emitSounds);
        managerGo.SetActive(true);
    }

    // The orientation is set while the object is inactive, so it is in place when the emitter is
    // first enabled. The emitter starts off.
    Emitter& MakeEmitter(Vector2 position, Orientation orientation) {
        auto& go = engine::GameObject::Create("Emitter");
        go.SetActive(false);
        go.transform().SetPosition({position.x, position.y, 0});
        auto& emitter = go.AddComponent<Emitter>();
        emitter.orientation = orientation;
        go.SetActive(true);
        return emitter;
    }

    // Live balls, in creation order.
    std::vector<Ball*> LiveBalls() const {
        // Looks at scene roots only: a ball parented under another object would not be counted.
        // Active() filters out balls that are not in play.
        std::vector<engine::GameObject*> roots;
        engine::SceneManager::GetActiveScene().GetRootGameObjects(roots);
        std::vector<Ball*> out;
        for (engine::GameObject* go : roots)
            if (Ball* b = go->GetComponent<Ball>(); b && b->Active()) out.push_back(b);
        return out;
    }

    // Both point to components of scene objects created in SetUp; the fixture does not own them.
    SoundManager* sounds = nullptr;
    EmitterManager* manager = nullptr;
};

// The count is a running total of requests, not of sounds still pending: it reads 1 after
// switching on, 2 after the first instant and 3 after the second.
TEST_F(EmitterTest, TwoEmittersFireTogetherAndTheSoundIsAskedForOncePerInstant) {
    Emitter& a = MakeEmitter({1, 0.5f}, Orientation::NE);
    Emitter& b = MakeEmitter({5, 5.5f}, Orientation::SW);
    a.SetEmitting(true);
    b.SetEmitting(true);
    ASSERT_EQ(manager->QueuedSoundCount(), 1) << "the first emitter on asks for the coming instant";

    double first = manager->nextEmitClock;
    StepUntil(first);
    std::vector<Ball*> live = LiveBalls();
    ASSERT_EQ(live.size(), 2u) << "both emitters fire at the instant";
    EXPECT_EQ(manager->QueuedSoundCount(), 2)
        << "one sound for the next instant, not one per emitter";
    EXPECT_DOUBLE_EQ(manager->nextEmitClock, first + config->Interval());
    // Each ball's segment is anchored at the instant itself, however late the step came.
    for (Ball* ball : live) {
        // The body has already left its emitter when it is looked at. At 2 units per second on
        // each axis, two steps (0.04 s) carry it about 0.11, within the 0.2 allowed, while the
        // emitters stand about 6.4 apart.
        bool fromA = Vector2::Distance(BallProbe::BodyPosition(*ball), {1, 0.5f}) < 0.2f;
        Vector2 origin = fromA ? Vector2{1, 0.5f} : Vector2{5, 5.5f};
        EXPECT_EQ(BallProbe::MoveOrigin(*ball), origin);
        EXPECT_EQ(ball->MoveDirection(), fromA ? (Vector2{1, 1}) : (Vector2{-1, -1}));
    }

    // The two balls of the first instant are still in flight, so two more make four.
    StepUntil(first + config->Interval());
    EXPECT_EQ(LiveBalls().size(), 4u);
    EXPECT_EQ(manager->QueuedSoundCount(), 3);
}

TEST_F(EmitterTest, SwitchingOnAsksForTheComingInstantOnlyForTheFirstEmitter) {
    // This local type hides the fixture's Step() inside the test. No step is run here, so the
    // clock stands still and every switch falls before the same instant.
    struct Step {
        const char* what;
        int emitter;  // 0 or 1
        bool on;
        int queuedAfter;
    };
    // Off and on again within one interval asks a second time for the same instant: whether it
    // plays twice is the sound manager's business.
    const Step steps[] = {
        {"first emitter on", 0, true, 1},       {"second emitter on", 1, true, 1},
        {"second emitter off", 1, false, 1},    {"first emitter off, none left", 0, false, 1},
        {"first emitter on again", 0, true, 2},
    };
    Emitter* emitters[] = {&MakeEmitter({1, 0.5f}, Orientation::NE),
                           &MakeEmitter({3, 0.5f}, Orientation::NW)};
    double instant = manager->nextEmitClock;
    for (const Step& s : steps) {
        emitters[s.emitter]->SetEmitting(s.on);
        EXPECT_EQ(manager->QueuedSoundCount(), s.queuedAfter) << s.what;
        EXPECT_EQ(manager->IsActive(*emitters[s.emitter]), s.on) << s.what;
    }
    EXPECT_DOUBLE_EQ(manager->nextEmitClock, instant) << "all within one interval";
    // A sound is looked up by its instant together with the sound asset, so this asks about that
    // one booking and not about the sound in general.
    EXPECT_TRUE(sounds->IsPlaying(TimedObject(instant, *manager->emitSounds)))
        << "the sound for the coming instant is booked again";
}

TEST_F(EmitterTest, TheLastEmitterOffTakesBackTheSoundOfTheComingBeat) {
    Emitter& emitter = MakeEmitter({1, 0.5f}, Orientation::NE);
    emitter.SetEmitting(true);
    double first = manager->nextEmitClock;
    StepUntil(first);
    // Read again after the first instant has fired, so it is one interval later than `first`.
    const double coming = manager->nextEmitClock;
    const TimedObject sound(coming, *manager->emitSounds);
    ASSERT_TRUE(sounds->IsPlaying(sound));
    // Half an interval on, the coming sound is booked but its instant is still ahead, so it can be
    // taken back.
    StepUntil(first + config->Interval() / 2);
    emitter.SetEmitting(false);
    EXPECT_FALSE(sounds->IsPlaying(sound)) << "no emission sound on a beat without a ball";
    // Five steps past the instant, enough for a ball wrongly launched there to show up in the
    // count.
    StepUntil(coming + 0.1);
    EXPECT_TRUE(LiveBalls().size() == 1u) << "only the ball of the first beat";
}

TEST_F(EmitterTest, LaunchDirectionFollowsTheOrientation) {
    struct Case {
        Orientation orientation;
        Vector2 direction;
    };
    const Case cases[] = {
        {Orientation::NE, {1, 1}},
        {Orientation::SE, {1, -1}},
        {Orientation::SW, {-1, -1}},
        {Orientation::NW, {-1, 1}},
    };
    for (const Case& c : cases) {
        Emitter& emitter = MakeEmitter({2, 2.5f}, c.orientation);
        EXPECT_EQ(emitter.LaunchDirection(), c.direction)
            << "orientation " << static_cast<int>(c.orientation);
        // Emit does nothing on an emitter that is off, so it has to be switched on before the
        // direct call.
        emitter.SetEmitting(true);
        size_t before = LiveBalls().size();
        emitter.Emit(Now());
        std::vector<Ball*> live = LiveBalls();
        ASSERT_EQ(live.size(), before + 1);
        // Balls from earlier cases stay live because no time passes, so the newest one is last in
        // creation order.
        EXPECT_EQ(live.back()->MoveDirection(), c.direction);
        emitter.SetEmitting(false);
    }
}

TEST_F(EmitterTest, AnEmitterThatIsOffIgnoresEmitAndATapSwitchesIt) {
    Emitter& emitter = MakeEmitter({1, 0.5f}, Orientation::NE);
    emitter.Emit(Now());
    EXPECT_TRUE(LiveBalls().empty());
    EXPECT_FALSE(manager->IsActive(emitter)) << "stored as off, it waits for a tap";

    // A tap toggles: the first switches the emitter on and registers it, the second switches it
    // off again.
    engine::PointerEventData tap;
    emitter.OnPointerDown(tap);
    EXPECT_TRUE(emitter.Emitting());
    EXPECT_TRUE(manager->IsActive(emitter));
    emitter.OnPointerDown(tap);
    EXPECT_FALSE(manager->IsActive(emitter));

    // The target is passed by value, so the manager moving nextEmitClock on during the last step
    // does not extend the wait.
    StepUntil(manager->nextEmitClock);
    EXPECT_TRUE(LiveBalls().empty()) << "no emitter on, no ball";
    // The one request dates from the first tap. Switching off does not lower the count, and the
    // instant that passed with no emitter on added nothing.
    EXPECT_EQ(manager->QueuedSoundCount(), 1) << "and no sound for the next instant";
}

TEST_F(EmitterTest, AnEmitterStoredAsOnRegistersWhenItIsFirstEnabled) {
    auto& go = engine::GameObject::Create("Stored On");
    go.SetActive(false);
    auto& emitter = go.AddComponent<Emitter>();
    // Writes the field directly instead of calling SetEmitting, as stored data would, so
    // registration can only come from enabling the object.
    emitter.emitting = true;
    go.SetActive(true);
    EXPECT_TRUE(manager->IsActive(emitter));
    EXPECT_EQ(manager->QueuedSoundCount(), 1);

    go.SetActive(false);
    EXPECT_FALSE(manager->IsActive(emitter)) << "disabling switches it off";
    EXPECT_FALSE(emitter.Emitting());
}

TEST_F(EmitterTest, TheShippedEmitterShowsItsColourAndDirectionSleepsWhileOffAndPulses) {
    auto prefab = eng().assets().Load<engine::Prefab>("prefabs/Emitter.prefab.json");
    ASSERT_TRUE(prefab && prefab->HasRoot());
    engine::GameObject& go =
        engine::Instantiate(prefab->root(), {1, 0.5f, 0}, engine::Quaternion::identity());
    auto& emitter = *go.GetComponent<Emitter>();
    auto& picture = *go.GetComponent<engine::SpriteRenderer>();
    engine::ParticleSystem* sleep = emitter.sleepEffect.get();
    ASSERT_NE(sleep, nullptr);
    // Builds the asset path from the bare name: "EmitterRedUp" becomes "sprites/EmitterRedUp.png".
    auto sprite = [&](const char* name) {
        return eng().assets().Load<engine::Sprite>(std::string("sprites/") + name + ".png");
    };
    // Hash of the current state's short name on animator layer 0, to be compared with StringToHash
    // of that name.
    auto state = [&] { return emitter.animator->GetCurrentAnimatorStateInfo(0).shortNameHash; };

    Steps(1);
    EXPECT_EQ(picture.sprite, sprite("EmitterRedUp")) << "NE shows its dominant direction, up";
    EXPECT_TRUE(sleep->isPlaying()) << "stored as off, it sleeps";
    EXPECT_EQ(state(), engine::StringToHash("Off"));

    emitter.SetColor(ColorType::Orange);
    EXPECT_EQ(picture.sprite, sprite("EmitterOrangeUp"))
        << "the colour picks the set, the direction stays";
    auto orange = eng().assets().Load<ColorContainer>("levels/level1/Orange.color.json");
    ASSERT_TRUE(orange);
    EXPECT_EQ(sleep->main.startColor, orange->color) << "the sleep embers take the colour";

    emitter.SetEmitting(true);
    EXPECT_FALSE(sleep->isPlaying());
    // Waking has to clear the particles already in the air, not just stop new ones.
    EXPECT_EQ(sleep->particleCount(), 0);
    // The animator changes state when the engine steps, so On is read one step after the switch,
    // and Pulse one step after Emit.
    Steps(1);
    EXPECT_EQ(state(), engine::StringToHash("On"));
    emitter.Emit(Now());
    Steps(1);
    EXPECT_EQ(state(), engine::StringToHash("Pulse"));
    // Twenty steps give the pulse 0.4 s to end and fall back to On without a further call.
    Steps(20);
    EXPECT_EQ(state(), engine::StringToHash("On")) << "the pulse is short";
}

}  // namespace
