// The shipped service configuration, loaded from content on every platform.

#include "Persistence/Settings.h"
#include "Platform/IInitializer.h"
#include "ServiceFixture.h"
#include "engine/core/Engine.h"

using namespace Platform;
using engine::RuntimePlatform;

namespace {

// Checks that the shipped service assets load and fit together on each platform in the table. For
// every row the fixture starts the engine on that platform with the real content and an emptied
// data folder. The test then loads the service assets, builds a locator from four of them and
// compares the composed names with the row. Finally it creates Settings and compares what the
// locator's file manager reads with the raw bytes on disk, so the configured encoding is tested
// along with the names.
struct ConfigCase {
    const char* name;
    RuntimePlatform platform;
    const char* logger;
    const char* cloud;
    const char* initializer;
};

void PrintTo(const ConfigCase& c, std::ostream* os) {
    *os << c.name;
}

// Only the parts that vary by platform are listed. The editor alone gets a native logger and the
// iPhone alone its own initializer, while the cloud store is local on desktop and editor, null on
// Android and the iOS one on iPhone.
const ConfigCase CONFIGS[] = {
    {"Desktop", RuntimePlatform::Other, "Platform<LoggerNull>",
     "Decorator<Full<Platform<CloudStoreLocal>>>", "Platform<InitializerNull>"},
    {"Editor", RuntimePlatform::Editor, "Platform<LoggerNative>",
     "Decorator<Full<Platform<CloudStoreLocal>>>", "Platform<InitializerNull>"},
    {"Android", RuntimePlatform::Android, "Platform<LoggerNull>",
     "Decorator<Full<Platform<CloudStoreNull>>>", "Platform<InitializerNull>"},
    {"IPhone", RuntimePlatform::IPhonePlayer, "Platform<LoggerNull>",
     "Decorator<Full<Platform<CloudStoreIOS>>>", "Platform<InitializerIOS>"},
};

class ShippedConfiguration : public platformtest::ServiceTest,
                             public ::testing::WithParamInterface<ConfigCase> {
protected:
    void SetUp() override {
        auto options = testsupport::TestOptions(false, RONDO_CONTENT_DIR);
        // Each row has its own folder, emptied before the engine starts, so a Settings.dat from an
        // earlier run or another platform cannot affect the checks.
        options.dataDir = ::testing::TempDir() + "rondo-platform/config-" + GetParam().name;
        std::filesystem::remove_all(options.dataDir);
        options.platform = GetParam().platform;
        Start(options);
    }
    // Reports problems without ending the test, so one run can list every broken asset. The result
    // may therefore be null.
    std::shared_ptr<engine::Asset> Load(const std::string& path) {
        std::vector<std::string> errors;
        auto asset = eng().assets().Load(path, &errors);
        EXPECT_TRUE(errors.empty()) << path << ": " << (errors.empty() ? "" : errors[0]);
        EXPECT_NE(asset, nullptr) << path;
        return asset;
    }
};

TEST_P(ShippedConfiguration, LoadsWithoutErrorsAndComposesItsNames) {
    for (auto& entry :
         std::filesystem::directory_iterator(std::string(RONDO_CONTENT_DIR) + "/services")) {
        if (entry.path().filename() == "EngineLog.asset.json")
            continue;  // takes over the log when loaded
        Load("services/" + entry.path().filename().string());
    }
    Locator& locator =
        MakeLocator(Load("services/FileManager.asset.json"), Load("services/CloudStore.asset.json"),
                    Load("services/Logger.asset.json"), Load("services/Locale.asset.json"));
    EXPECT_EQ(locator.logger.Name(), GetParam().logger);
    // The same on every platform, so it is fixed here and not part of the table.
    EXPECT_EQ(locator.file.Name(), "Decorator<Full<FileManagerObfuscator>>");
    EXPECT_EQ(locator.cloud.Name(), GetParam().cloud);
    EXPECT_EQ(locator.locale.Name(), "LocaleNative");
    auto* initializer = dynamic_cast<IInitializer*>(Load("services/Initializer.asset.json").get());
    ASSERT_NE(initializer, nullptr);
    EXPECT_EQ(initializer->Name(), GetParam().initializer);

    Settings settings;  // saved through the configured encoding
    // Nothing is set on the new object, so the file holds the default, not muted. Reading through
    // the locator must give back the plain JSON, while the next check demands that the stored
    // bytes differ from it. Together they show that encoding happens and is undone on reading.
    EXPECT_EQ(Locator::File().Read("Settings.dat"), R"({"muted":false})");
    EXPECT_NE(ReadBytes(InData("Settings.dat")), R"({"muted":false})");
}

INSTANTIATE_TEST_SUITE_P(Platforms, ShippedConfiguration, ::testing::ValuesIn(CONFIGS),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
