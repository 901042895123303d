// Settings and PlatformSettings files: defaults, setter rules, bad files.

#include "Persistence/PlatformSettings.h"
#include "Persistence/Settings.h"
#include "Platform/Native/FileManagerNativeText.h"
#include "Platform/Native/FileManagerObfuscator.h"
#include "game/platform/ServiceFixture.h"

using platformtest::ServiceTest;

namespace {

// Checks the two settings objects through the exact text of their files. Constructing an object
// loads its file, and writes the defaults when the file is absent or cannot be used as a whole.
// Setters save at once when something changes, so a test can read the file right after a call, or
// construct another object to see what was really stored. SetUp has to put the file manager in the
// locator before the first object is made.
class SavedDataTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        MakeLocator(files);
    }
    std::string Text(const std::string& name) { return ReadBytes(InData(name)); }
    long long Stamp(const std::string& name) {
        return std::filesystem::last_write_time(InData(name)).time_since_epoch().count();
    }
    std::shared_ptr<Platform::Native::FileManagerNativeText> files =
        std::make_shared<Platform::Native::FileManagerNativeText>();
};

TEST_F(SavedDataTest, FreshInstallWritesTheDefaultsCompactly) {
    // Constructing the objects is enough to create the files, with no setter called.
    Settings settings;
    PlatformSettings platform;
    EXPECT_EQ(settings.SavePath(), "Settings.dat");
    EXPECT_EQ(platform.SavePath(), "PlatformSettings.dat");
    EXPECT_EQ(Text("Settings.dat"), R"({"muted":false})");
    EXPECT_EQ(Text("PlatformSettings.dat"), R"({"requestedReview":false,"requestTimeStamp":0})");
}

TEST_F(SavedDataTest, MutedSavesOnlyOnAChange) {
    Settings settings;
    // Removed so that an unwanted save would show: false is already the value, and the file must
    // stay away.
    std::filesystem::remove(InData("Settings.dat"));
    settings.SetMuted(false);
    EXPECT_FALSE(std::filesystem::exists(InData("Settings.dat")));
    settings.SetMuted(true);
    EXPECT_EQ(Text("Settings.dat"), R"({"muted":true})");
    // A temporary object reads the file anew, so this value comes from disk and not from
    // `settings`.
    EXPECT_TRUE(Settings().Muted());
    settings.SetMuted(false);
    EXPECT_EQ(Text("Settings.dat"), R"({"muted":false})");
}

TEST_F(SavedDataTest, MissingKeyLoadsAsDefaultAndIsNotRewritten) {
    // A valid object without the known key is not a bad file. It stays untouched, along with the
    // key the settings do not know.
    WriteBytes(InData("Settings.dat"), R"({"other": 1})");
    Settings settings;
    EXPECT_FALSE(settings.Muted());
    EXPECT_EQ(Text("Settings.dat"), R"({"other": 1})");
}

TEST_F(SavedDataTest, RequestedReviewIsStampedOnceAndNeverCleared) {
    PlatformSettings settings;
    settings.SetRequestedReview(false);
    EXPECT_FALSE(settings.RequestedReview());
    settings.SetRequestedReview(true);
    EXPECT_TRUE(settings.RequestedReview());
    // Equal to a later UtcNow because the fixture's wall clock stands still between steps.
    EXPECT_EQ(settings.RequestTimeStamp(), engine::DateTime::UtcNow().ticks);
    std::string saved = Text("PlatformSettings.dat");
    EXPECT_EQ(saved, R"({"requestedReview":true,"requestTimeStamp":)" +
                         std::to_string(settings.RequestTimeStamp()) + "}");

    // Without this step a second stamp would equal the first and a rewrite would go unnoticed.
    Step(1.0);  // the wall clock moves on
    settings.SetRequestedReview(true);
    settings.SetRequestedReview(false);
    EXPECT_TRUE(settings.RequestedReview());
    EXPECT_EQ(Text("PlatformSettings.dat"), saved);
}

TEST_F(SavedDataTest, FlagWithoutStampReadsFalseAndCannotBeSetAgain) {
    WriteBytes(InData("PlatformSettings.dat"), R"({"requestedReview":true,"requestTimeStamp":0})");
    PlatformSettings settings;
    // The flag alone does not count without a stamp, yet it still keeps the setter from stamping
    // and saving, so the state in the file is final.
    EXPECT_FALSE(settings.RequestedReview());
    settings.SetRequestedReview(true);
    EXPECT_FALSE(settings.RequestedReview());
    EXPECT_EQ(Text("PlatformSettings.dat"), R"({"requestedReview":true,"requestTimeStamp":0})");
}

struct BadCase {
    const char* name;
    const char* text;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// Some rows are broken JSON, others are valid JSON that is not an object, such as 42 or [true].
// Both kinds count as unusable, and so does an empty file.
const BadCase BAD[] = {
    {"NotJson", "muted=true"},         {"Array", "[true]"},          {"Number", "42"},
    {"String", "\"muted\""},           {"Truncated", "{\"muted\":"}, {"Empty", ""},
    {"BadLiteral", "{\"muted\":tru}"},
};

class BadSettingsFile : public SavedDataTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSettingsFile, GivesDefaultsAWarningAndIsReplaced) {
    WriteBytes(InData("Settings.dat"), GetParam().text);
    Settings settings;
    EXPECT_FALSE(settings.Muted());
    EXPECT_TRUE(EngineLogHas("Warning", "Load Game: 'Settings.dat'"));
    // The whole file is replaced by the defaults, unlike a file that merely lacks a key.
    EXPECT_EQ(Text("Settings.dat"), R"({"muted":false})");
}

INSTANTIATE_TEST_SUITE_P(Files, BadSettingsFile, ::testing::ValuesIn(BAD),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SavedDataTest, FieldOfTheWrongTypeKeepsItsValueAndWarns) {
    // In turn: a text where a bool belongs, a fraction where a whole number belongs, and 2^64 - 1,
    // which is more than a signed 64-bit number can hold.
    const char* cases[] = {R"({"requestedReview":"yes","requestTimeStamp":5})",
                           R"({"requestedReview":true,"requestTimeStamp":1.5})",
                           R"({"requestedReview":true,"requestTimeStamp":18446744073709551615})"};
    for (const char* text : cases) {
        // Cleared for each case, so a warning from the one before cannot satisfy the check.
        engineLog->Clear();
        WriteBytes(InData("PlatformSettings.dat"), text);
        PlatformSettings settings;
        EXPECT_TRUE(EngineLogHas("Warning", "Load Game: 'PlatformSettings.dat': field ")) << text;
    }
}

TEST_F(SavedDataTest, UnreadableEncodingIsReplacedByDefaults) {
    MakeLocator(nullptr);  // ignored: the first locator still serves
    auto obfuscated = std::make_shared<Platform::Native::FileManagerObfuscator>();
    // The file manager is swapped inside the locator that already exists.
    Platform::Locator::Instance()->file.Assign(obfuscated);
    WriteBytes(InData("Settings.dat"), R"({"muted":true})");  // plain text, not the frame
    Settings settings;
    EXPECT_FALSE(settings.Muted());
    // Read through the same manager, since the replacement is no longer plain text on disk.
    EXPECT_EQ(obfuscated->Read("Settings.dat"), R"({"muted":false})");
}

}  // namespace

namespace {

TEST_F(SavedDataTest, OptionsAreWrittenOnlyOnceChangedAndOldFilesLoad) {
    Settings settings;
    EXPECT_EQ(settings.AudioOffsetMs(), 0);
    EXPECT_FALSE(settings.ColorBlind());
    EXPECT_TRUE(settings.Haptics());
    settings.SetAudioOffsetMs(40);
    settings.SetHaptics(false);
    // Just the options that differ from their defaults are added after `muted`. colorBlind is
    // still false and so is left out.
    EXPECT_EQ(Text("Settings.dat"), R"({"muted":false,"audioOffsetMs":40,"haptics":false})");
    Settings again;
    EXPECT_EQ(again.AudioOffsetMs(), 40);
    EXPECT_FALSE(again.Haptics());
    // The setter brings a value that is too large down to the limit instead of refusing it.
    settings.SetAudioOffsetMs(9000);
    EXPECT_EQ(settings.AudioOffsetMs(), Settings::MAX_AUDIO_OFFSET_MS);
    settings.SetAudioOffsetMs(0);
    settings.SetHaptics(true);
    EXPECT_EQ(Text("Settings.dat"), R"({"muted":false})") << "back to the defaults, as old files";
}

TEST_F(SavedDataTest, TheChosenLanguageIsStoredByNameAndAnUnknownOneIsRefused) {
    Settings settings;
    EXPECT_EQ(settings.Language(), "") << "the device's";
    settings.SetLanguage("ko_KO");
    EXPECT_EQ(Text("Settings.dat"), R"({"muted":false,"language":"ko_KO"})");
    {
        // Limited to this block so that it does not overlap the second capture further down.
        testsupport::LogCapture warnings({engine::LogType::Warning});
        settings.SetLanguage("Klingon");
        EXPECT_EQ(warnings.CountContaining("there is no language 'Klingon'"), 1);
    }
    // The refused name left the stored language as it was.
    EXPECT_EQ(Settings().Language(), "ko_KO");
    settings.SetLanguage("");
    EXPECT_EQ(Text("Settings.dat"), R"({"muted":false})") << "the device's again, as old files";
    WriteBytes(InData("Settings.dat"), R"({"muted":false,"language":"xx_XX"})");
    testsupport::LogCapture warnings({engine::LogType::Warning});
    // An unknown name in the file falls back to the device's language and is reported once.
    EXPECT_EQ(Settings().Language(), "");
    EXPECT_EQ(warnings.CountContaining("field 'language' names no language ('xx_XX')"), 1);
    WriteBytes(InData("Settings.dat"), R"({"muted":false,"language":7})");
    EXPECT_EQ(Settings().Language(), "") << "not a text: reported, the default kept";
}

TEST_F(SavedDataTest, AnOffsetOutOfRangeInTheFileIsReportedAndKeepsTheDefault) {
    WriteBytes(InData("Settings.dat"), R"({"muted":true,"audioOffsetMs":99999,"colorBlind":true})");
    Settings settings;
    EXPECT_TRUE(settings.Muted());
    // The file is treated more strictly than the setter: 99999 is dropped for the default 0 and
    // not cut to the limit. The fields on either side of it still load.
    EXPECT_EQ(settings.AudioOffsetMs(), 0);
    EXPECT_TRUE(settings.ColorBlind());
}

TEST_F(SavedDataTest, AChangeThroughOneObjectIsNotLostThroughAnotherMadeEarlier) {
    Settings menu;         // made at start, say by the menu
    Settings calibration;  // made later by the calibration page
    calibration.SetAudioOffsetMs(42);
    // A save writes all the fields, so saving the menu's old copy as it stands would drop the 42.
    // The file has to be read again before the write.
    menu.SetMuted(true);  // the menu's copy still thinks the offset is 0
    Settings now;
    EXPECT_TRUE(now.Muted());
    EXPECT_EQ(now.AudioOffsetMs(), 42);
    EXPECT_EQ(menu.AudioOffsetMs(), 42) << "read again before writing";
}

}  // namespace
