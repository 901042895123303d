#pragma once
// Writes to the engine's log with the same kind; asserts write nothing.

#include "Platform/Logger.h"

namespace Platform {

class LoggerNative : public Logger {
    RONDO_OBJECT(LoggerNative, Logger)
public:
    void LogException(const std::exception& e) override;

protected:
    void Write(engine::LogType type, const std::string& message) override;
    void WriteFormat(engine::LogType type, const std::string& format,
                     const engine::FormatArgs& args) override;
};

}  // namespace Platform
