#pragma once
// Discards everything.

#include "Platform/Logger.h"

namespace Platform {

class LoggerNull : public Logger {
    RONDO_OBJECT(LoggerNull, Logger)
public:
    void Log(const std::string&) override {}
    void LogFormat(const std::string&, const engine::FormatArgs&) override {}
    void LogWarn(const std::string&) override {}
    void LogWarnFormat(const std::string&, const engine::FormatArgs&) override {}
    void LogError(const std::string&) override {}
    void LogErrorFormat(const std::string&, const engine::FormatArgs&) override {}
    void LogException(const std::exception&) override {}
    void Assert(bool, const std::string&) override {}
    void AssertFormat(bool, const std::string&, const engine::FormatArgs&) override {}
};

}  // namespace Platform
