// A data folder that cannot be made (a file stands where it should be) is one warning for the
// whole run: settings and progress play on their defaults, the cloud store keeps nothing.

#include <fstream>

#include "Persistence/Progression.h"
#include "Persistence/Settings.h"
#include "Platform/CloudStoreLocal.h"
#include "Platform/Native/FileManagerObfuscator.h"
#include "game/platform/ServiceFixture.h"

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
        log = engine::Debug::logMessageReceived().Subscribe(
            [this](const std::string& text, const std::string&, engine::LogType type) {
                if (type != engine::LogType::Log) messages.push_back(text);
            });
        MakeLocator(std::make_shared<Platform::Native::FileManagerObfuscator>(), cloud);
    }
    void TearDown() override {
        log.Unsubscribe();
        ServiceTest::TearDown();
        std::filesystem::remove_all(blocker);
    }
    std::filesystem::path blocker;
    std::shared_ptr<Platform::CloudStoreLocal> cloud =
        std::make_shared<Platform::CloudStoreLocal>();
    std::vector<std::string> messages;
    engine::Subscription log;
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
    ASSERT_EQ(messages.size(), 1u) << messages.back();
    EXPECT_NE(messages[0].find("cannot be used"), std::string::npos) << messages[0];
    EXPECT_TRUE(std::filesystem::is_regular_file(blocker));
}

}  // namespace
