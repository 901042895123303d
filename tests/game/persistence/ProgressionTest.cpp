// Progress merges with the cloud copy, the CurrentLevel rule, and loading before saving.

#include "Persistence/Progression.h"
#include "Platform/CloudStoreDecorator.h"
#include "Platform/CloudStoreLocal.h"
#include "Platform/CloudStoreNull.h"
#include "Platform/Native/FileManagerNativeText.h"
#include "game/platform/ServiceFixture.h"
#include "support/DiskFull.h"

using platformtest::ServiceTest;

namespace {

// Checks saved progress by putting exact texts into the local file and the cloud copy, running a
// Progression over them, and comparing its numbers and both files afterwards. SetUp places a
// plain-text file manager and a folder-backed cloud store in the locator, which has to happen
// before a Progression saves or syncs. The merge table covers which side wins, and the later tests
// cover offline, full-disk and corrupt-file cases. The last fixture starts the engine again on
// other data folders.
std::string ProgressText(int unlocked, int current) {
    // Compared byte for byte with the files, so the four-space indent, the key order and the
    // missing final newline all matter.
    return "{\n    \"levelUnlocked\": " + std::to_string(unlocked) +
           ",\n    \"currentLevel\": " + std::to_string(current) + "\n}";
}

class ProgressionTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // Plain text on disk lets the tests write and compare the JSON directly.
        MakeLocator(std::make_shared<Platform::Native::FileManagerNativeText>(), cloud);
        cloud->Initialize(nullptr, nullptr);
    }
    std::string Local() { return ReadBytes(InData("Progression.dat")); }
    std::string Cloud() { return ReadBytes(InData("CloudStoreLocal/Progression.dat")); }
    // Shared with the locator, so a test can switch simulateOffline on the very store that the
    // progress uses.
    std::shared_ptr<Platform::CloudStoreLocal> cloud =
        std::make_shared<Platform::CloudStoreLocal>();
};

TEST_F(ProgressionTest, FreshObjectSerialisesIndentedZeros) {
    Progression p;
    EXPECT_EQ(p.SavePath(), "Progression.dat");
    EXPECT_EQ(p.Serialize(), ProgressText(0, 0));
    EXPECT_FALSE(
        std::filesystem::exists(InData("Progression.dat")));  // made without reading or writing
    // The binary form is the same text in UTF-16 little-endian.
    engine::Bytes binary = p.Binary();
    // Two bytes per character holds because the text is pure ASCII. A wrong size stops the test
    // before the bytes are indexed.
    ASSERT_EQ(binary.size(), 2 * p.Serialize().size());
    EXPECT_EQ(binary[0], '{');
    EXPECT_EQ(binary[1], 0);
}

// One row holds both files before the sync, the numbers in memory and on disk after it, and which
// of the two files must have been written.
struct MergeCase {
    const char* name;
    int localUnlocked, localCurrent, cloudUnlocked, cloudCurrent;
    int afterUnlocked, afterCurrent;
    bool localRewritten, uploaded;
    int cloudAfterUnlocked, cloudAfterCurrent;
};

// Makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.name;
}

// The higher unlocked level wins, and a side that is overwritten gets it as its current level too.
// In CloudAhead, 12/7 meets 20/3 and becomes 20/20, not 20/3. In LocalAhead the local 20/7 stays
// and 20/20 is uploaded. With equal unlocked levels neither file is touched, even though the
// current levels differ.
const MergeCase MERGES[] = {
    {"CloudAhead", 12, 7, 20, 3, 20, 20, true, false, 20, 3},
    {"LocalAhead", 20, 7, 12, 12, 20, 7, false, true, 20, 20},
    {"Equal", 9, 4, 9, 2, 9, 4, false, false, 9, 2},
};

class Merges : public ProgressionTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(Merges, SyncFoldsTheCloudCopyBothWays) {
    const MergeCase& c = GetParam();
    WriteBytes(InData("Progression.dat"), ProgressText(c.localUnlocked, c.localCurrent));
    WriteBytes(InData("CloudStoreLocal/Progression.dat"),
               ProgressText(c.cloudUnlocked, c.cloudCurrent));
    auto localBefore = std::filesystem::last_write_time(InData("Progression.dat"));
    auto cloudBefore = std::filesystem::last_write_time(InData("CloudStoreLocal/Progression.dat"));
    // Both files are dated an hour back, so a write during the sync shows as a changed time
    // however fast the test runs.
    std::filesystem::last_write_time(InData("Progression.dat"),
                                     localBefore - std::chrono::hours(1));
    std::filesystem::last_write_time(InData("CloudStoreLocal/Progression.dat"),
                                     cloudBefore - std::chrono::hours(1));

    Progression p;
    int completed = 0;
    p.Sync([&] { ++completed; });
    // Checked straight after the call: with this store the sync is finished when Sync returns.
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(p.IsSyncing());
    EXPECT_EQ(p.LevelUnlocked(), c.afterUnlocked);
    EXPECT_EQ(p.CurrentLevel(), c.afterCurrent);
    EXPECT_EQ(Local(), ProgressText(c.afterUnlocked, c.afterCurrent));
    EXPECT_EQ(Cloud(), ProgressText(c.cloudAfterUnlocked, c.cloudAfterCurrent));
    // A time that is no longer the back-dated one means the file was written, which also catches a
    // rewrite with identical content.
    EXPECT_EQ(std::filesystem::last_write_time(InData("Progression.dat")) !=
                  localBefore - std::chrono::hours(1),
              c.localRewritten);
    EXPECT_EQ(std::filesystem::last_write_time(InData("CloudStoreLocal/Progression.dat")) !=
                  cloudBefore - std::chrono::hours(1),
              c.uploaded);
}

// The row names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Examples, Merges, ::testing::ValuesIn(MERGES),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ProgressionTest, OfflineFirstSyncCompletesAndKeepsZeros) {
    cloud->simulateOffline = true;
    Progression p;
    bool completed = false;
    p.Sync([&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(p.LevelUnlocked(), 0);
    EXPECT_EQ(p.CurrentLevel(), 0);
    // An offline sync that found no file still counts as a load.
    EXPECT_TRUE(p.HasLoaded());
}

TEST_F(ProgressionTest, CurrentLevelRule) {
    Progression p;
    // From 0/0, choosing 5 raises the unlocked level along with the current one. Choosing 2
    // afterwards lowers just the current level.
    p.SetCurrentLevel(5);
    EXPECT_EQ(Local(), ProgressText(5, 5));
    EXPECT_EQ(Cloud(), ProgressText(5, 5));  // every save syncs

    p.SetCurrentLevel(2);
    EXPECT_EQ(p.LevelUnlocked(), 5);
    EXPECT_EQ(Local(), ProgressText(5, 2));

    // The file is removed as a probe: a save would bring it back.
    std::filesystem::remove(InData("Progression.dat"));
    p.SetCurrentLevel(2);  // the same number again saves nothing
    EXPECT_FALSE(std::filesystem::exists(InData("Progression.dat")));
}

TEST_F(ProgressionTest, SaveBeforeTheFirstSyncNeverLosesStoredProgress) {
    WriteBytes(InData("Progression.dat"), ProgressText(20, 7));
    Progression p;  // nothing read yet
    // The new object holds 0/0 while the file says 20/7. The stored file must be read before the
    // write, which keeps 20 as unlocked and takes the new 5 as current.
    p.SetCurrentLevel(5);
    EXPECT_EQ(p.LevelUnlocked(), 20);
    EXPECT_EQ(p.CurrentLevel(), 5);
    EXPECT_EQ(Local(), ProgressText(20, 5));

    WriteBytes(InData("Progression.dat"), ProgressText(30, 30));
    Progression direct;
    direct.Save();  // the plain save folds the stored file in first
    EXPECT_EQ(direct.LevelUnlocked(), 30);
    EXPECT_EQ(Local(), ProgressText(30, 30));
}

TEST_F(ProgressionTest, ThrowingCompletionEndsTheSyncOnce) {
    auto null = std::make_shared<Platform::CloudStoreNull>();
    // Replaces the store that SetUp assigned.
    Platform::Locator::Instance()->cloud.Assign(null);
    Progression p;
    int calls = 0;
    p.Sync([&] {
        ++calls;
        throw std::runtime_error("listener broke");
    });
    // The exception must not leave Sync, where it would fail the test, nor lead to a second call
    // of the listener.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(p.IsSyncing());
}

TEST_F(ProgressionTest, CorruptCloudCopyIsAnErrorAndLocalProgressStays) {
    WriteBytes(InData("Progression.dat"), ProgressText(4, 4));
    WriteBytes(InData("CloudStoreLocal/Progression.dat"), "not json at all");
    Progression p;
    p.Sync(nullptr);
    EXPECT_EQ(p.LevelUnlocked(), 4);
    EXPECT_EQ(Local(), ProgressText(4, 4));
    // The copy was read but held no object: the local progress wins and replaces it.
    EXPECT_EQ(Cloud(), ProgressText(4, 4));
}

// ---- save data is never lost -------------------------------------------------------------------

TEST_F(ProgressionTest, AFailedSaveKeepsTheProgressInMemoryAndTheNextSaveWritesIt) {
    WriteBytes(InData("Progression.dat"), ProgressText(5, 5));
    Progression p;
    p.Sync(nullptr);
    ASSERT_EQ(p.LevelUnlocked(), 5);
    {
        // Writes fail while this object lives, so the block ends before the save that has to
        // succeed.
        testsupport::DiskFull full;
        p.SetCurrentLevel(7);
    }
    EXPECT_EQ(p.LevelUnlocked(), 7);
    EXPECT_EQ(p.CurrentLevel(), 7);
    EXPECT_EQ(Local(), ProgressText(5, 5));
    EXPECT_FALSE(EngineLines("Warning").empty());

    // A plain Save is needed here, since setting 7 again would be the same number and save
    // nothing.
    p.Save();
    EXPECT_EQ(Local(), ProgressText(7, 7));
}

TEST_F(ProgressionTest, AnUnreadableFileIsKeptAsideBeforeAnythingIsWrittenOverIt) {
    // Offline, so no cloud copy plays a part in what is written.
    cloud->simulateOffline = true;
    const std::string garbage = "\x01\x02 not a save file";
    // The second round finds the first .bad name taken and must move on to .bad.2, so the earlier
    // kept file is not overwritten. Each round uses a new Progression, for which level 1 is a
    // change.
    for (const char* kept : {"Progression.dat.bad", "Progression.dat.bad.2"}) {
        WriteBytes(InData("Progression.dat"), garbage);
        Progression p;
        p.SetCurrentLevel(1);
        EXPECT_EQ(Local(), ProgressText(1, 1));
        EXPECT_EQ(ReadBytes(InData(kept)), garbage) << kept;
        bool logged = false;
        for (auto& l : EngineLines("Warning"))
            logged |= l.text.find(std::string("kept as '") + kept + "'") != std::string::npos;
        EXPECT_TRUE(logged) << kept;
    }
}

// Adds a second data folder to the fixture. `relative` must name the folder the restarted engine
// used, since TearDown deletes whatever it names.
class DataPathTest : public ProgressionTest {
protected:
    void TearDown() override {
        ProgressionTest::TearDown();
        std::filesystem::remove_all(relative);
    }
    // The engine again, on a data folder named relative to the working folder.
    void RestartOn(const std::string& dataDir) {
        auto options = testsupport::TestOptions();
        options.dataDir = dataDir;
        // The locator and the cloud store are set up again after the restart, in the same order as
        // in SetUp.
        Start(options);
        MakeLocator(std::make_shared<Platform::Native::FileManagerNativeText>(), cloud);
        cloud->Initialize(nullptr, nullptr);
    }
    std::string relative = "rondo-relative-" + testsupport::PerTestPath("").filename().string();
};

TEST_F(DataPathTest, ARelativeDataFolderIsResolvedOnceAndTheCloudCopyIsWritten) {
    std::filesystem::remove_all(relative);
    RestartOn(relative);
    EXPECT_TRUE(std::filesystem::path(DataPath()).is_absolute()) << DataPath();
    Progression p;
    p.SetCurrentLevel(3);
    EXPECT_EQ(ReadBytes(relative + "/Progression.dat"), ProgressText(3, 3));
    EXPECT_EQ(ReadBytes(relative + "/CloudStoreLocal/Progression.dat"), ProgressText(3, 3));
    // Resolving the relative name twice would create the folder inside itself, and this is where
    // it would appear.
    EXPECT_FALSE(std::filesystem::exists(relative + "/" + relative));
}

TEST_F(DataPathTest, WithoutHomeTheDefaultFolderIsAbsoluteToo) {
    // getenv gives null for an unset variable, and its pointer may not outlive unsetenv, so the
    // values are copied first.
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    std::string xdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    ::unsetenv("HOME");
    ::unsetenv("XDG_DATA_HOME");
    RestartOn("");
    // Put back once the engine has chosen its folder, so the rest of the process has its
    // environment again.
    if (!home.empty()) ::setenv("HOME", home.c_str(), 1);
    if (!xdg.empty()) ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    // TearDown now removes the default folder that was picked instead of the relative one.
    relative = DataPath();
    EXPECT_TRUE(std::filesystem::path(DataPath()).is_absolute()) << DataPath();
    Progression p;
    p.SetCurrentLevel(2);
    EXPECT_EQ(ReadBytes(DataPath() + "/CloudStoreLocal/Progression.dat"), ProgressText(2, 2));
}

}  // namespace
