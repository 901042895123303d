#pragma once
// The two ways a test hears the engine log.
//
// LogCapture listens to the log-message notification, beside whatever handler is installed:
// every line, or only those of the given types.
//
//   testsupport::LogCapture errors({engine::LogType::Error});
//   ...
//   ASSERT_EQ(errors.texts.size(), 1u);
//
// LogRecorder takes the log handler's place while it lives, so it also sees each line's
// context object (and the lines go nowhere else).

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/Format.h"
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

    void Clear() {
        texts.clear();
        types.clear();
    }

    std::vector<std::string> texts;
    std::vector<engine::LogType> types;  // the type of each line in `texts`

private:
    std::vector<engine::LogType> _types;
    engine::Subscription _subscription;
};

class LogRecorder : public engine::ILogHandler {
public:
    struct Line {
        engine::LogType type;
        std::string text;
        const engine::Object* context;
    };
    LogRecorder() { engine::Debug::SetLogHandler(this); }
    ~LogRecorder() override { engine::Debug::SetLogHandler(nullptr); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    void LogFormat(engine::LogType type, const engine::Object* context, const std::string& format,
                   const engine::FormatArgs& args) override {
        lines.push_back({type, engine::FormatString(format, args), context});
    }
    void LogException(const std::exception& e, const engine::Object* context) override {
        lines.push_back({engine::LogType::Exception, e.what(), context});
    }
    std::vector<Line> Errors() const {
        std::vector<Line> out;
        for (const Line& l : lines)
            if (l.type == engine::LogType::Error) out.push_back(l);
        return out;
    }
    std::vector<Line> lines;
};

}  // namespace testsupport
