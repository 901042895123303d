// Vibrations: asked of the motor on touch platforms only, and only while the option is on.

#include <utility>
#include <vector>

#include "Platform/Native/FileManagerNativeText.h"
#include "UI/HapticFeedback.h"
#include "UI/PlayerOptions.h"
#include "engine/platform/Rumble.h"
#include "game/platform/ServiceFixture.h"

namespace {

class RecordingMotor : public engine::IRumbleBackend {
public:
    bool Play(float strength, int milliseconds) override {
        calls.emplace_back(strength, milliseconds);
        return motor;
    }
    bool Available() override { return motor; }
    std::vector<std::pair<float, int>> calls;
    bool motor = true;
};

class HapticFeedbackTest : public platformtest::ServiceTest {
protected:
    void Begin(engine::RuntimePlatform platform) {
        StartOn(platform);
        engine::Rumble::SetBackend(&motor);
        MakeLocator(std::make_shared<Platform::Native::FileManagerNativeText>());
        options = &engine::GameObject::Create("Options").AddComponent<PlayerOptions>();
        Step();
    }
    void TearDown() override {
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
    options->SetHaptics(false);
    EXPECT_FALSE(HapticFeedback::Tap());
    EXPECT_FALSE(HapticFeedback::GoalHit());
    EXPECT_EQ(motor.calls.size(), 2u);
    EXPECT_FALSE(Settings().Haptics()) << "the switch is stored";
    // Out-of-range requests are kept within what a motor takes.
    options->SetHaptics(true);
    engine::Rumble::Play(7, 100000);
    EXPECT_EQ(motor.calls.back(), std::make_pair(1.0f, 1000));
}

TEST_F(HapticFeedbackTest, ADesktopNeverAsksTheMotor) {
    Begin(engine::RuntimePlatform::Other);
    const long long before = engine::Rumble::requests();
    EXPECT_FALSE(HapticFeedback::Tap());
    EXPECT_FALSE(HapticFeedback::GoalHit());
    EXPECT_TRUE(motor.calls.empty());
    EXPECT_EQ(engine::Rumble::requests(), before);
}

// What the options ask before they offer vibration: the platform, then the motor.
TEST_F(HapticFeedbackTest, SomethingCanVibrateOnlyOnATouchPlatformWithAMotor) {
    struct Case {
        engine::RuntimePlatform platform;
        bool motor, available;
    };
    const Case cases[] = {{engine::RuntimePlatform::Android, true, true},
                          {engine::RuntimePlatform::IPhonePlayer, false, false},
                          {engine::RuntimePlatform::Other, true, false},
                          {engine::RuntimePlatform::Editor, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::RuntimePlatformName(c.platform));
        Begin(c.platform);
        motor.motor = c.motor;
        EXPECT_EQ(engine::Rumble::Available(), c.available);
        TearDown();
    }
}

}  // namespace
