#pragma once
// A running engine on the scene-flow fixture content: a start-up scene, a meta scene and the
// content scenes Title, Level1, Level2, Intermission1, Level3 and an experiment, in build order,
// with every log line kept.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace sceneflow {

inline std::string FixtureContent() {
    return std::string(RONDO_FIXTURES_DIR) + "/scene-flow";
}

class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override { Start(testsupport::TestOptions(true, FixtureContent())); }
    void TearDown() override {
        _log.reset();
        engine_.reset();
    }

    void Start(engine::EngineOptions options) {
        _log.reset();
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(std::move(options));
        std::string error;
        ASSERT_TRUE(engine_->Initialize(error)) << error;
        _log.emplace();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Frame(1.0 / 60);
    }

    // The log lines that contain `part`.
    std::vector<std::string> LogWith(const std::string& part) const {
        std::vector<std::string> out;
        for (auto& l : Log())
            if (l.find(part) != std::string::npos) out.push_back(l);
        return out;
    }

    // Every log line since the engine started, warnings marked "warning: ".
    std::vector<std::string> Log() const {
        std::vector<std::string> out;
        if (!_log) return out;
        for (size_t i = 0; i < _log->texts.size(); ++i)
            out.push_back((_log->types[i] == engine::LogType::Warning ? "warning: " : "") +
                          _log->texts[i]);
        return out;
    }
    std::unique_ptr<engine::Engine> engine_;

private:
    std::optional<testsupport::LogCapture> _log;
};

}  // namespace sceneflow
