// The device language map, language groups, and the initializers' routines.

#include "Platform/InitializerNull.h"
#include "Platform/InitializerPlatform.h"
#include "Platform/LocaleExtensions.h"
#include "Platform/LocaleNative.h"
#include "Platform/LocaleNull.h"
#include "Platform/iOS/InitializerIOS.h"
#include "ServiceFixture.h"
#include "engine/core/Time.h"

using namespace Platform;
using engine::SystemLanguage;

namespace {

// A language as the device reports it and the game language that must come out.
struct DeviceCase {
    SystemLanguage device;
    Language expected;
};

void PrintTo(const DeviceCase& c, std::ostream* os) {
    *os << engine::SystemLanguageName(c.device);
}

// The last three rows show the fallback to en_US. Korean takes it too, although Language has a
// ko_KO, and plain Chinese counts as simplified.
const DeviceCase DEVICES[] = {
    {SystemLanguage::Chinese, Language::zh_HS},
    {SystemLanguage::ChineseSimplified, Language::zh_HS},
    {SystemLanguage::ChineseTraditional, Language::zh_HT},
    {SystemLanguage::Dutch, Language::nl_NL},
    {SystemLanguage::English, Language::en_US},
    {SystemLanguage::French, Language::fr_FR},
    {SystemLanguage::German, Language::de_DE},
    {SystemLanguage::Italian, Language::it_IT},
    {SystemLanguage::Japanese, Language::ja_JA},
    {SystemLanguage::Portuguese, Language::pt_PT},
    {SystemLanguage::Russian, Language::ru_RU},
    {SystemLanguage::Spanish, Language::es_ES},
    {SystemLanguage::Turkish, Language::tr_TR},
    {SystemLanguage::Korean, Language::en_US},
    {SystemLanguage::Swedish, Language::en_US},
    {SystemLanguage::Unknown, Language::en_US},
};

class DeviceLanguage : public testsupport::EngineTest,
                       public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceLanguage, MapsToTheGamesLanguage) {
    auto options = testsupport::TestOptions();
    // The device language goes in with the start options, so it must be set before Start;
    // LocaleNative is handed nothing and has to get it from the running engine.
    options.language = GetParam().device;
    Start(options);
    LocaleNative locale;
    EXPECT_EQ(locale.GetLanguage(), GetParam().expected)
        << engine::SystemLanguageName(GetParam().device);
}

// Test names come from the device language, so a language may stand only once in the table.
INSTANTIATE_TEST_SUITE_P(Devices, DeviceLanguage, ::testing::ValuesIn(DEVICES), [](const auto& p) {
    return std::string(engine::SystemLanguageName(p.param.device));
});

// Chains the two static conversions, with no engine running. "pt_BR.UTF-8" loses its region and
// its encoding in the first, so the second can only answer pt_PT, and en_GB becomes en_US in the
// same way.
TEST(LocaleRegions, DevicesReportTheLanguageWithoutRegion) {
    EXPECT_EQ(LocaleNative::FromSystemLanguage(engine::SystemLanguageFromLocale("pt_BR.UTF-8")),
              Language::pt_PT);
    EXPECT_EQ(LocaleNative::FromSystemLanguage(engine::SystemLanguageFromLocale("en_GB")),
              Language::en_US);
    EXPECT_EQ(LocaleNative::FromSystemLanguage(engine::SystemLanguageFromLocale("ko_KR")),
              Language::en_US);
}

TEST(LanguageGroups, EveryLanguageHasItsFamily) {
    using G = LanguageGroup;
    // Regional variants share a group, such as fr_CA and fr_FR, while the two Chinese scripts keep
    // one each. A language added to the enum needs a row here to be covered.
    const std::pair<Language, G> table[] = {
        {Language::en_GB, G::English},   {Language::en_US, G::English},
        {Language::fr_CA, G::French},    {Language::fr_FR, G::French},
        {Language::es_LA, G::Spanish},   {Language::es_ES, G::Spanish},
        {Language::de_DE, G::German},    {Language::it_IT, G::Italian},
        {Language::nl_NL, G::Dutch},     {Language::pt_PT, G::Portuguese},
        {Language::ru_RU, G::Russian},   {Language::ja_JA, G::Japanese},
        {Language::zh_HS, G::Chinese_S}, {Language::zh_HT, G::Chinese_T},
        {Language::ko_KO, G::Korean},    {Language::tr_TR, G::Turkish},
    };
    for (auto [language, group] : table) {
        // LocaleNull serves as the carrier because its language is a plain field, so values that
        // no device maps to, such as es_LA, can be tried as well.
        LocaleNull locale;
        locale.language = language;
        EXPECT_EQ(LocaleExtensions::GetLanguageGroup(&locale), group) << static_cast<int>(language);
    }
    // Both overloads answer None where there is no group to give: for a null locale and for a
    // number outside the table.
    EXPECT_EQ(LocaleExtensions::GetLanguageGroup(nullptr), G::None);
    EXPECT_EQ(LocaleExtensions::GetLanguageGroup(static_cast<Language>(99)), G::None);
}

// Runs an initializer's routine on a behaviour and counts the frames until it ends.
class RoutineHost : public engine::Behaviour {
    RONDO_OBJECT(RoutineHost, engine::Behaviour)
public:
    bool done = false;
    // The flag is set only after the awaited routine has ended, so it stays false through all its
    // waits. The initializer is held by reference and must outlive the routine.
    engine::Routine RunToEnd(IInitializer& initializer) {
        co_await initializer.Initialize();
        done = true;
    }
};

class InitializerTest : public testsupport::EngineTest {
protected:
    // Real seconds until the routine has ended, at 60 frames a second with time scale 0.
    double SecondsToFinish(IInitializer& initializer) {
        // With the scale at 0 game time stands still, so a routine that waited in game time would
        // never end and would run into the frame limit below.
        engine::Time::SetTimeScale(0);
        // A new host for each call starts with done false, which lets one test measure several
        // initializers in turn.
        auto& host = engine::GameObject::Create("Host").AddComponent<RoutineHost>();
        host.StartRoutine(host.RunToEnd(initializer));
        int frames = 0;
        // The limit keeps a routine that never ends from hanging the run. It then returns 1000 /
        // 60, about 16.7 seconds, which fails every check made here.
        while (!host.done && frames < 1000) {
            Step(1.0 / 60);
            ++frames;
        }
        return frames / 60.0;
    }
};

TEST_F(InitializerTest, NullInitializerHoldsForRealSecondsEvenWhenTimeStands) {
    InitializerNull initializer;
    initializer.simulateDuration = 2;
    // Time is counted in whole frames, so 2 seconds should be 120 of them; the tolerance allows
    // two frames either way.
    EXPECT_NEAR(SecondsToFinish(initializer), 2.0, 2.0 / 60);
}

TEST_F(InitializerTest, ZeroOrNegativeDurationAndTheIPhoneInitializerEndAtOnce) {
    InitializerNull none, negative;
    negative.simulateDuration = -1;
    iOS::InitializerIOS iphone;
    // The three types differ, so the list holds pointers to their common interface.
    for (IInitializer* i : std::initializer_list<IInitializer*>{&none, &negative, &iphone}) {
        // At once means within a single frame; a negative duration counts as none and is not an
        // error.
        EXPECT_LE(SecondsToFinish(*i), 1.0 / 60);
        // DebugGUI returns something callable, and the second pair of parentheses runs it, so each
        // initializer must give one that can be called.
        i->DebugGUI()();
    }
}

TEST_F(InitializerTest, PlatformSwitchForwardsToTheChosenInitializer) {
    auto slow = std::make_shared<InitializerNull>();
    slow->simulateDuration = 0.5f;
    InitializerPlatform initializer;
    initializer.general.Assign(slow);
    // Called by hand, after the slot is filled, because this object is made in code and not
    // loaded. The name and the duration checked below both come from the initializer in the slot.
    initializer.OnAfterLoad();
    EXPECT_EQ(initializer.Name(), "Platform<InitializerNull>");
    EXPECT_NEAR(SecondsToFinish(initializer), 0.5, 2.0 / 60);
}

}  // namespace
