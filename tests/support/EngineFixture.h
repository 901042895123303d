#pragma once
// A running engine for a test: core only by default, or with every installed module.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace testsupport {

inline engine::EngineOptions TestOptions(bool modules = false, std::string content = "") {
    engine::EngineOptions o;
    o.headless = true;
    o.installModules = modules;
    o.contentDir = std::move(content);
    o.dataDir = ::testing::TempDir() + "rondo-test-data";
    return o;
}

// A temporary path of the running test's own ("<stem>-Suite.Name<extension>"): CTest runs the
// tests of one executable side by side in separate processes.
inline std::filesystem::path PerTestPath(const std::string& stem,
                                         const std::string& extension = "") {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = stem + "-" + info->test_suite_name() + "." + info->name() + extension;
    for (char& ch : name)
        if (ch == '/') ch = '_';
    return std::filesystem::path(::testing::TempDir()) / name;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { Start(TestOptions()); }
    void TearDown() override { engine_.reset(); }

    void Start(engine::EngineOptions options) {
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(std::move(options));
        std::string error;
        ASSERT_TRUE(engine_->Initialize(error)) << error;
        if (!engine::SceneManager::GetActiveScene().IsValid())
            engine::SceneManager::CreateScene("Test");
    }
    // One frame of `dt` seconds.
    void Step(double dt = 1.0 / 60) { engine_->Frame(dt); }
    // 60 fps frames up to `seconds` of unscaled time.
    void RunUntil(double seconds) {
        while (engine::Time::unscaledTime() < seconds - 1e-9) Step(1.0 / 60);
    }

    engine::Engine& eng() { return *engine_; }
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testsupport
