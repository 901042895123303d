#pragma once
// A running engine on the scene-flow fixture content: a start-up scene, a meta scene and the
// content scenes Title, Level1, Level2, Intermission1, Level3 and an experiment, in build order,
// with every log line kept.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "support/EngineFixture.h"

namespace sceneflow {

inline std::string FixtureContent() {
    return std::string(RONDO_FIXTURES_DIR) + "/scene-flow";
}

class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override { Start(testsupport::TestOptions(true, FixtureContent())); }
    void TearDown() override {
        _log.Unsubscribe();
        engine_.reset();
    }

    void Start(engine::EngineOptions options) {
        _log.Unsubscribe();
        engine_.reset();
        log.clear();
        engine_ = std::make_unique<engine::Engine>(std::move(options));
        std::string error;
        ASSERT_TRUE(engine_->Initialize(error)) << error;
        _log = engine::Debug::logMessageReceived().Subscribe(
            [this](const std::string& text, const std::string&, engine::LogType type) {
                log.push_back((type == engine::LogType::Warning ? "warning: " : "") + text);
            });
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Frame(1.0 / 60);
    }

    // The log lines that contain `part`.
    std::vector<std::string> LogWith(const std::string& part) const {
        std::vector<std::string> out;
        for (auto& l : log)
            if (l.find(part) != std::string::npos) out.push_back(l);
        return out;
    }

    std::vector<std::string> log;
    std::unique_ptr<engine::Engine> engine_;

private:
    engine::Subscription _log;
};

}  // namespace sceneflow
