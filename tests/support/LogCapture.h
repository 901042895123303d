#pragma once
// Records what the engine log says while it lives: every line, or only those of the given types.
//
//   testsupport::LogCapture errors({engine::LogType::Error});
//   ...
//   ASSERT_EQ(errors.texts.size(), 1u);

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace testsupport {

class LogCapture {
public:
    // No types: every line.
    explicit LogCapture(std::initializer_list<engine::LogType> only = {}) : _types(only) {
        _subscription = engine::Debug::logMessageReceived().Subscribe(
            [this](const std::string& text, const std::string&, engine::LogType type) {
                if (!_types.empty() &&
                    std::find(_types.begin(), _types.end(), type) == _types.end())
                    return;
                texts.push_back(text);
                types.push_back(type);
            });
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines containing `part`.
    int CountContaining(const std::string& part) const {
        return static_cast<int>(
            std::count_if(texts.begin(), texts.end(),
                          [&](const std::string& t) { return t.find(part) != std::string::npos; }));
    }

    std::vector<std::string> texts;
    std::vector<engine::LogType> types;  // the type of each line in `texts`

private:
    std::vector<engine::LogType> _types;
    engine::Subscription _subscription;
};

}  // namespace testsupport
