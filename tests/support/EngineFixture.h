#pragma once
// A running engine for a test: core only by default, or with every installed module.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace testsupport {

inline engine::EngineOptions TestOptions(bool modules = false, std::string content = "") {
    engine::EngineOptions o;
    o.headless = true;
    o.installModules = modules;
    o.contentDir = std::move(content);
    o.dataDir = ::testing::TempDir() + "rondo-test-data";
    return o;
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
        if (!engine::SceneManager::GetActiveScene().IsValid()) engine_->CreateScene("Test");
    }
    // One frame of `dt` seconds.
    void Step(double dt = 1.0 / 60) { engine_->Frame(dt); }

    engine::Engine& eng() { return *engine_; }
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testsupport
