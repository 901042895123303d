#pragma once
// The logger chosen for the running platform.

#include "Platform/PlatformService.h"
#include "Platform/SerializedLogger.h"

namespace Platform {

using LoggerPlatformBase = PlatformService<SerializedLogger>;

class LoggerPlatform : public LoggerPlatformBase, public ILogger {
    RONDO_OBJECT(LoggerPlatform, LoggerPlatformBase)
public:
    void Log(const std::string& message) override;
    void LogFormat(const std::string& format, const engine::FormatArgs& args) override;
    void LogWarn(const std::string& message) override;
    void LogWarnFormat(const std::string& format, const engine::FormatArgs& args) override;
    void LogError(const std::string& message) override;
    void LogErrorFormat(const std::string& format, const engine::FormatArgs& args) override;
    void LogException(const std::exception& e) override;
    void Assert(bool assert, const std::string& message) override;
    void AssertFormat(bool assert, const std::string& format,
                      const engine::FormatArgs& args) override;

private:
    ILogger& Target() const;
};

}  // namespace Platform
