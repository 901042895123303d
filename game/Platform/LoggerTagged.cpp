#include "Platform/LoggerTagged.h"

#include "Platform/Exception.h"
#include "Platform/Locator.h"

namespace Platform {

LoggerTagged::LoggerTagged(const std::string& tag)
    : name(engine::Format("LoggerTagged<{0}>", tag)), prefix(engine::Format("[{0}] ", tag)) {}

void LoggerTagged::Log(const std::string& message) {
    Locator::Logger().Log(prefix + message);
}
void LoggerTagged::LogFormat(const std::string& format, const engine::FormatArgs& args) {
    Locator::Logger().LogFormat(prefix + format, args);
}
void LoggerTagged::LogWarn(const std::string& message) {
    Locator::Logger().LogWarn(prefix + message);
}
void LoggerTagged::LogWarnFormat(const std::string& format, const engine::FormatArgs& args) {
    Locator::Logger().LogWarnFormat(prefix + format, args);
}
void LoggerTagged::LogError(const std::string& message) {
    Locator::Logger().LogError(prefix + message);
}
void LoggerTagged::LogErrorFormat(const std::string& format, const engine::FormatArgs& args) {
    Locator::Logger().LogErrorFormat(prefix + format, args);
}
void LoggerTagged::LogException(const std::exception& e) {
    LogErrorFormat("{0}: {1}", {ExceptionClassName(e), e.what()});
}
void LoggerTagged::Assert(bool assert, const std::string& message) {
    Locator::Logger().Assert(assert, prefix + message);
}
void LoggerTagged::AssertFormat(bool assert, const std::string& format,
                                const engine::FormatArgs& args) {
    Locator::Logger().AssertFormat(assert, prefix + format, args);
}

}  // namespace Platform
