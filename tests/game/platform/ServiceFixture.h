/*
 * Gives each test a started engine over an emptied folder of its own, and two records to check
 * against: engineLog for the engine's log and RecordingLogger for what a service sends its logger.
 * SetUp calls StartOn, which clears the folder, starts the engine and only then begins the
 * capture. Tests lay out and inspect files with WriteBytes and ReadBytes, which go around the file
 * services. MakeLocator puts services made in code into a Locator, where code that looks up a
 * logger will find the recording one.
 */
#pragma once
// A running engine with its own empty data folder, a locator built from service assets made
// in code, and a record of what reaches the engine log and a logger.

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Locator.h"
#include "Platform/Logger.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace platformtest {

// The defaulted comparison takes in both kind and text, so whole vectors of lines can be compared
// in one check.
struct Line {
    std::string kind;  // "Log", "Warning", "Error", "Exception", "Assert"
    std::string text;
    bool operator==(const Line&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << l.kind << ": " << l.text;
}

// A logger that keeps every line it gets, formatted, with its kind.
class RecordingLogger : public Platform::Logger {
    RONDO_OBJECT(RecordingLogger, Platform::Logger)
public:
    std::vector<Line> lines;
    // Plain calls add nothing here, so an index into formats need not match the same index in
    // lines.
    std::vector<std::string> formats;  // the format text of each format call, unfilled

    // Keeps what() alone; the exception's type is not recorded.
    void LogException(const std::exception& e) override {
        lines.push_back({"Exception", e.what()});
    }
    // The condition is ignored, so an assert that holds is recorded just like one that fails.
    void Assert(bool, const std::string& m) override { lines.push_back({"Assert", m}); }
    void AssertFormat(bool, const std::string& f, const engine::FormatArgs& a) override {
        Add("Assert", f, a);
    }

protected:
    void Write(engine::LogType type, const std::string& m) override {
        lines.push_back({engine::LogTypeName(type), m});
    }
    void WriteFormat(engine::LogType type, const std::string& f,
                     const engine::FormatArgs& a) override {
        Add(engine::LogTypeName(type), f, a);
    }

private:
    // Stores the format before it is filled, so a test can check the template apart from the
    // finished text. Each call adds one entry to both lists.
    void Add(const char* kind, const std::string& f, const engine::FormatArgs& a) {
        formats.push_back(f);
        lines.push_back({kind, engine::FormatString(f, a)});
    }
};

class ServiceTest : public testsupport::EngineTest {
protected:
    void SetUp() override { StartOn(engine::RuntimePlatform::Other); }

    void StartOn(engine::RuntimePlatform platform) {
        auto options = testsupport::TestOptions();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Parameterized names contain slashes, which would make nested folders.
        // "Vectors/Encodings" with "WriteGivesTheExactBytesAndReadsBack/TextAbc" becomes one
        // folder name with underscores in their place, different for every test.
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (auto& c : name)
            if (c == '/') c = '_';
        options.dataDir = ::testing::TempDir() + "rondo-platform/" + name;
        // Must come before Start, so that the engine never sees files of an earlier run. A folder
        // that does not exist is no error.
        std::filesystem::remove_all(options.dataDir);
        options.platform = platform;
        Start(options);
        // Begins after Start, so lines logged during the start itself are not captured. Tests can
        // therefore expect an empty log until they act.
        engineLog.emplace();
    }

    void TearDown() override {
        // The capture listens to the engine's log, so it goes before the engine is shut down.
        engineLog.reset();
        testsupport::EngineTest::TearDown();
    }

    std::string DataPath() const { return engine::Application::persistentDataPath(); }
    // Simply joins with a slash, so the name must be relative to the data folder.
    std::string InData(const std::string& name) const { return DataPath() + "/" + name; }

    // A locator on a new active object, with the given services in its slots.
    Platform::Locator& MakeLocator(std::shared_ptr<engine::Asset> file,
                                   std::shared_ptr<engine::Asset> cloud = nullptr,
                                   std::shared_ptr<engine::Asset> logger = nullptr,
                                   std::shared_ptr<engine::Asset> locale = nullptr) {
        auto& go = engine::GameObject::Create("Locator");
        auto& locator = go.AddComponent<Platform::Locator>();
        // The slots are filled after the component has been added, so services can be counted on
        // only once this method has returned.
        locator.file.Assign(std::move(file));
        locator.cloud.Assign(std::move(cloud));
        locator.logger.Assign(std::move(logger));
        locator.locale.Assign(std::move(locale));
        return locator;
    }

    // The capture keeps texts and types in two lists of equal order; index i in both is one line.
    // The result keeps the order of logging.
    std::vector<Line> EngineLines(const std::string& kind) const {
        std::vector<Line> out;
        for (size_t i = 0; i < engineLog->texts.size(); ++i)
            if (engine::LogTypeName(engineLog->types[i]) == kind)
                out.push_back({kind, engineLog->texts[i]});
        return out;
    }
    // rfind with position 0 can match only at the start, which makes this a prefix test. Endings
    // that vary, such as system error texts, need not be spelled out.
    bool EngineLogHas(const std::string& kind, const std::string& start) const {
        for (const Line& l : EngineLines(kind))
            if (l.text.rfind(start, 0) == 0) return true;
        return false;
    }

    // A file that can't be opened reads as an empty string, so a test that must tell it from an
    // empty file has to check for existence too.
    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Makes missing parent folders and replaces any old contents. The stream closes on return, so
    // the bytes can be read straight away.
    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Every line of the engine log since the engine started.
    std::optional<testsupport::LogCapture> engineLog;
};

}  // namespace platformtest
