/*
 * Passes plain messages, formats and exceptions to the matching calls of the engine's log.
 */
#include "Platform/LoggerNative.h"

namespace Platform {

RONDO_REGISTER(LoggerNative);

using engine::Debug;
using engine::LogType;

void LoggerNative::Write(LogType type, const std::string& message) {
    switch (type) {
        case LogType::Warning:
            return Debug::LogWarning(message);
        case LogType::Error:
            return Debug::LogError(message);
        // The base sends just Log, Warning and Error, so this case serves Log.
        default:
            return Debug::Log(message);
    }
}
void LoggerNative::WriteFormat(LogType type, const std::string& format,
                               const engine::FormatArgs& args) {
    // The null is the context object: these lines belong to none.
    Debug::LogFormat(type, nullptr, format, args);
}
void LoggerNative::LogException(const std::exception& e) {
    Debug::LogException(e);
}

}  // namespace Platform
