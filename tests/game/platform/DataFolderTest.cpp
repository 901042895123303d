// A data folder that cannot be made (a file stands where it should be) is one warning for the
// whole run: settings and progress play on their defaults, the cloud store keeps nothing.

#include <fstream>
#include <optional>

#include "Persistence/Progression.h"
#include "Persistence/Settings.h"
#include "Platform/CloudStoreLocal.h"
#include "Platform/Native/FileManagerObfuscator.h"
#include "game/platform/ServiceFixture.h"
#include "support/LogCapture.h"

namespace {

class DataFolderTest : public platformtest::ServiceTest {
protected:
    void SetUp() override {
        blocker = testsupport::PerTestPath("rondo-blocker");
        std::filesystem::remove_all(blocker);
        std::ofstream(blocker) << "not a folder";
        auto options = testsupport::TestOptions();
        options.dataDir = (blocker / "data").string();
        Start(options);
        log.emplace(std::initializer_list<engine::LogType>{
            engine::LogType::Warning, engine::LogType::Error, engine::LogType::Assert,
            engine::LogType::Exception});
        MakeLocator(std::make_shared<Platform::Native::FileManagerObfuscator>(), cloud);
    }
    void TearDown() override {
        log.reset();
        ServiceTest::TearDown();
        std::filesystem::remove_all(blocker);
    }
    std::filesystem::path blocker;
    std::shared_ptr<Platform::CloudStoreLocal> cloud =
        std::make_shared<Platform::CloudStoreLocal>();
    // Every line but plain log->texts.
    std::optional<testsupport::LogCapture> log;
};

TEST_F(DataFolderTest, OneWarningAndDefaultsForTheWholeRun) {
    int initialized = 0;
    cloud->Initialize([&] { ++initialized; }, [](const std::string&) {});
    Settings settings;
    settings.SetMuted(true);
    Progression progression;
    progression.Sync(nullptr);
    progression.SetCurrentLevel(3);
    EXPECT_EQ(initialized, 1);
    EXPECT_FALSE(Settings().Muted()) << "nothing was stored";
    EXPECT_EQ(progression.LevelUnlocked(), 3) << "play goes on in memory";
    ASSERT_EQ(log->texts.size(), 1u) << log->texts.back();
    EXPECT_NE(log->texts[0].find("cannot be used"), std::string::npos) << log->texts[0];
    EXPECT_TRUE(std::filesystem::is_regular_file(blocker));
}

}  // namespace
