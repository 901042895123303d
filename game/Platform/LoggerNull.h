/*
 * Fills the base's two write hooks and the exception call with empty bodies; the base already
 * ignores asserts.
 */
#pragma once
// Discards everything.

#include "Platform/Logger.h"

namespace Platform {

class LoggerNull : public Logger {
    RONDO_OBJECT(LoggerNull, Logger)
public:
    void LogException(const std::exception&) override {}

protected:
    void Write(engine::LogType, const std::string&) override {}
    void WriteFormat(engine::LogType, const std::string&, const engine::FormatArgs&) override {}
};

}  // namespace Platform
