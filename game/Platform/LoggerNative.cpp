#include "Platform/LoggerNative.h"

#include "engine/core/Log.h"

namespace Platform {

RONDO_REGISTER(LoggerNative);

using engine::Debug;
using engine::LogType;

void LoggerNative::Log(const std::string& message) {
    Debug::Log(message);
}
void LoggerNative::LogFormat(const std::string& format, const engine::FormatArgs& args) {
    Debug::LogFormat(LogType::Log, nullptr, format, args);
}
void LoggerNative::LogWarn(const std::string& message) {
    Debug::LogWarning(message);
}
void LoggerNative::LogWarnFormat(const std::string& format, const engine::FormatArgs& args) {
    Debug::LogFormat(LogType::Warning, nullptr, format, args);
}
void LoggerNative::LogError(const std::string& message) {
    Debug::LogError(message);
}
void LoggerNative::LogErrorFormat(const std::string& format, const engine::FormatArgs& args) {
    Debug::LogFormat(LogType::Error, nullptr, format, args);
}
void LoggerNative::LogException(const std::exception& e) {
    Debug::LogException(e);
}

}  // namespace Platform
