#pragma once
// Base of the asset loggers. The six line calls come down to two: `Write` for a message as it
// stands and `WriteFormat` for a format filled from its arguments, each with the line's kind
// (Log, Warning or Error). Asserts write nothing unless a logger says otherwise.

#include "Platform/ILogger.h"
#include "Platform/ScriptableService.h"
#include "engine/core/Log.h"

namespace Platform {

class Logger : public ScriptableService, public ILogger {
    RONDO_OBJECT(Logger, ScriptableService)
public:
    void Log(const std::string& message) override { Write(engine::LogType::Log, message); }
    void LogFormat(const std::string& format, const engine::FormatArgs& args) override {
        WriteFormat(engine::LogType::Log, format, args);
    }
    void LogWarn(const std::string& message) override { Write(engine::LogType::Warning, message); }
    void LogWarnFormat(const std::string& format, const engine::FormatArgs& args) override {
        WriteFormat(engine::LogType::Warning, format, args);
    }
    void LogError(const std::string& message) override { Write(engine::LogType::Error, message); }
    void LogErrorFormat(const std::string& format, const engine::FormatArgs& args) override {
        WriteFormat(engine::LogType::Error, format, args);
    }
    void Assert(bool, const std::string&) override {}
    void AssertFormat(bool, const std::string&, const engine::FormatArgs&) override {}

protected:
    virtual void Write(engine::LogType type, const std::string& message) = 0;
    virtual void WriteFormat(engine::LogType type, const std::string& format,
                             const engine::FormatArgs& args) = 0;
};

}  // namespace Platform
