#include "Platform/LoggerPlatform.h"

#include "Platform/LoggerNull.h"
#include "Platform/MissingServices.h"

namespace Platform {

RONDO_REGISTER(LoggerPlatform);

ILogger& LoggerPlatform::Target() const {
    ILogger* s = Platform().Service();
    return s ? *s : MissingLogger();
}

void LoggerPlatform::Log(const std::string& message) {
    Target().Log(message);
}
void LoggerPlatform::LogFormat(const std::string& format, const engine::FormatArgs& args) {
    Target().LogFormat(format, args);
}
void LoggerPlatform::LogWarn(const std::string& message) {
    Target().LogWarn(message);
}
void LoggerPlatform::LogWarnFormat(const std::string& format, const engine::FormatArgs& args) {
    Target().LogWarnFormat(format, args);
}
void LoggerPlatform::LogError(const std::string& message) {
    Target().LogError(message);
}
void LoggerPlatform::LogErrorFormat(const std::string& format, const engine::FormatArgs& args) {
    Target().LogErrorFormat(format, args);
}
void LoggerPlatform::LogException(const std::exception& e) {
    Target().LogException(e);
}
void LoggerPlatform::Assert(bool assert, const std::string& message) {
    Target().Assert(assert, message);
}
void LoggerPlatform::AssertFormat(bool assert, const std::string& format,
                                  const engine::FormatArgs& args) {
    Target().AssertFormat(assert, format, args);
}

}  // namespace Platform

namespace Platform {
RONDO_REGISTER(LoggerNull);
}  // namespace Platform
