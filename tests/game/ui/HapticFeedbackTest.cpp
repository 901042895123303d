// Vibrations: asked of the motor on touch platforms only, and only while the option is on; the
// Vibration switch shows only where a motor can be felt.

#include <utility>
#include <vector>

#include "Game/Effects/HapticFeedback.h"
#include "Platform/Native/FileManagerNativeText.h"
#include "UI/OptionSwitch.h"
#include "UI/PlayerOptions.h"
#include "engine/platform/Rumble.h"
#include "game/platform/ServiceFixture.h"

namespace {

// Puts a recording motor behind engine::Rumble, so the tests can see which requests get through
// the platform check, the player's option and the range limits. Begin starts the engine as a given
// platform, then installs the motor, the file service and the options. The motor belongs to the
// fixture while the engine holds only a pointer to it, so TearDown has to take it out again.
class RecordingMotor : public engine::IRumbleBackend {
public:
    bool Play(float strength, int milliseconds) override {
        calls.emplace_back(strength, milliseconds);
        return true;
    }
    bool Available() override { return present; }
    std::vector<std::pair<float, int>> calls;
    bool present = true;
};

class HapticFeedbackTest : public platformtest::ServiceTest {
protected:
    // May be called several times in one test: each call starts over on another platform and
    // replaces options, while the motor and its recorded calls carry on.
    void Begin(engine::RuntimePlatform platform) {
        StartOn(platform);
        engine::Rumble::SetBackend(&motor);
        MakeLocator(std::make_shared<Platform::Native::FileManagerNativeText>());
        options = &engine::GameObject::Create("Options").AddComponent<PlayerOptions>();
        Step();
    }
    void TearDown() override {
        // The backend pointer is global and would outlive the motor, which dies with the fixture.
        engine::Rumble::SetBackend(nullptr);
        ServiceTest::TearDown();
    }
    RecordingMotor motor;
    PlayerOptions* options = nullptr;
};

TEST_F(HapticFeedbackTest, APhoneFeelsTapsAndCatchesWhileTheOptionIsOn) {
    Begin(engine::RuntimePlatform::Android);
    EXPECT_TRUE(HapticFeedback::Tap());
    EXPECT_TRUE(HapticFeedback::GoalHit());
    ASSERT_EQ(motor.calls.size(), 2u);
    EXPECT_EQ(motor.calls[0], std::make_pair(HapticFeedback::TAP_STRENGTH, HapticFeedback::TAP_MS));
    EXPECT_EQ(motor.calls[1],
              std::make_pair(HapticFeedback::GOAL_STRENGTH, HapticFeedback::GOAL_MS));
    // Switching the option off makes both calls report false and leaves the count at two, so the
    // request is dropped before the motor and not merely sent with no strength.
    options->SetHaptics(false);
    EXPECT_FALSE(HapticFeedback::Tap());
    EXPECT_FALSE(HapticFeedback::GoalHit());
    EXPECT_EQ(motor.calls.size(), 2u);
    EXPECT_FALSE(Settings().Haptics()) << "the switch is stored";
    // Out-of-range requests are kept within what a motor takes.
    options->SetHaptics(true);
    // Goes to the engine directly, past the option and the platform check, to test the limits
    // alone: strength 7 becomes 1 and 100000 ms becomes 1000 ms.
    engine::Rumble::Play(7, 100000);
    EXPECT_EQ(motor.calls.back(), std::make_pair(1.0f, 1000));
}

TEST_F(HapticFeedbackTest, ADesktopNeverAsksTheMotor) {
    Begin(engine::RuntimePlatform::Other);
    // The counter is global and keeps what earlier tests added, so only its change can be
    // compared. It also shows that nothing was asked of the engine at all, which an empty call
    // list alone would not prove.
    const long long before = engine::Rumble::requests();
    EXPECT_FALSE(HapticFeedback::Tap());
    EXPECT_FALSE(HapticFeedback::GoalHit());
    EXPECT_TRUE(motor.calls.empty());
    EXPECT_EQ(engine::Rumble::requests(), before);
}

}  // namespace

namespace {

TEST_F(HapticFeedbackTest, OnlyATouchPlatformWithAMotorCanVibrate) {
    struct Case {
        engine::RuntimePlatform platform;
        bool motor, canVibrate;
    } cases[] = {
        {engine::RuntimePlatform::Android, true, true},
        {engine::RuntimePlatform::IPhonePlayer, true, true},
        {engine::RuntimePlatform::Android, false, false},  // a phone without a motor
        {engine::RuntimePlatform::Other, true, false},     // a desktop, whatever it reports
        {engine::RuntimePlatform::Editor, true, false},
    };
    for (const Case& c : cases) {
        Begin(c.platform);
        // Set after Begin, so availability has to be asked when needed; an answer remembered from
        // the start would fail the phone without a motor.
        motor.present = c.motor;
        SCOPED_TRACE(static_cast<int>(c.platform));
        EXPECT_EQ(PlayerOptions::CanVibrate(), c.canVibrate);
        auto& button = engine::GameObject::Create("Vibration");
        auto& option = button.AddComponent<OptionSwitch>();
        option.option = OptionSwitch::Option::Haptics;
        EXPECT_EQ(option.Available(), c.canVibrate);
        // A second switch left on its default option is the counterpart: it is available on each
        // platform, so hiding depends on the option and not on the button.
        EXPECT_TRUE(button.AddComponent<OptionSwitch>().Available()) << "symbols everywhere";
        // The motor is shared by all cases, so it is put back before the next Begin.
        motor.present = true;
    }
}

}  // namespace
