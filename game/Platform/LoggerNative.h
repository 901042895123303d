#pragma once
// Writes to the engine's log with the same kind; asserts write nothing.

#include "Platform/Logger.h"

namespace Platform {

class LoggerNative : public Logger {
    RONDO_OBJECT(LoggerNative, Logger)
public:
    void Log(const std::string& message) override;
    void LogFormat(const std::string& format, const engine::FormatArgs& args) override;
    void LogWarn(const std::string& message) override;
    void LogWarnFormat(const std::string& format, const engine::FormatArgs& args) override;
    void LogError(const std::string& message) override;
    void LogErrorFormat(const std::string& format, const engine::FormatArgs& args) override;
    void LogException(const std::exception& e) override;
    void Assert(bool, const std::string&) override {}
    void AssertFormat(bool, const std::string&, const engine::FormatArgs&) override {}
};

}  // namespace Platform
