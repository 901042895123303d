/*
 * Declares plain and formatted output at three levels, with exceptions and assertions beside them.
 */
#pragma once
// Where the game's diagnostics end up: the engine log, a file or nowhere.

#include <exception>
#include <string>

#include "Platform/IService.h"
#include "engine/core/Format.h"

namespace Platform {

// Virtual inheritance leaves a logger with a single IService even if another base brings one in
// virtually too.
class ILogger : public virtual IService {
public:
    virtual void Log(const std::string& message) = 0;
    virtual void LogFormat(const std::string& format, const engine::FormatArgs& args) = 0;
    virtual void LogWarn(const std::string& message) = 0;
    virtual void LogWarnFormat(const std::string& format, const engine::FormatArgs& args) = 0;
    virtual void LogError(const std::string& message) = 0;
    virtual void LogErrorFormat(const std::string& format, const engine::FormatArgs& args) = 0;
    // Taken by reference, so the failure keeps its real type.
    virtual void LogException(const std::exception& e) = 0;
    // The message is built before the call, even when the condition holds.
    virtual void Assert(bool assert, const std::string& message) = 0;
    virtual void AssertFormat(bool assert, const std::string& format,
                              const engine::FormatArgs& args) = 0;
};

}  // namespace Platform
