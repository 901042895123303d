#pragma once
// A logger that hands every call on to another one, `Target()`, with `prefix` (empty unless a
// derived logger sets it) put before each message and format.

#include "Platform/ILogger.h"

namespace Platform {

class LoggerForward : public ILogger {
public:
    void Log(const std::string& message) override {
        Pass(message, [this](const std::string& m) { Target().Log(m); });
    }
    void LogFormat(const std::string& format, const engine::FormatArgs& args) override {
        Pass(format, [&](const std::string& f) { Target().LogFormat(f, args); });
    }
    void LogWarn(const std::string& message) override {
        Pass(message, [this](const std::string& m) { Target().LogWarn(m); });
    }
    void LogWarnFormat(const std::string& format, const engine::FormatArgs& args) override {
        Pass(format, [&](const std::string& f) { Target().LogWarnFormat(f, args); });
    }
    void LogError(const std::string& message) override {
        Pass(message, [this](const std::string& m) { Target().LogError(m); });
    }
    void LogErrorFormat(const std::string& format, const engine::FormatArgs& args) override {
        Pass(format, [&](const std::string& f) { Target().LogErrorFormat(f, args); });
    }
    void LogException(const std::exception& e) override { Target().LogException(e); }
    void Assert(bool assert, const std::string& message) override {
        Pass(message, [&](const std::string& m) { Target().Assert(assert, m); });
    }
    void AssertFormat(bool assert, const std::string& format,
                      const engine::FormatArgs& args) override {
        Pass(format, [&](const std::string& f) { Target().AssertFormat(assert, f, args); });
    }

protected:
    virtual ILogger& Target() const = 0;

    std::string prefix;

private:
    // Without a prefix the text goes on as it is, uncopied.
    template <class Call>
    void Pass(const std::string& text, Call&& call) const {
        if (prefix.empty())
            call(text);
        else
            call(prefix + text);
    }
};

}  // namespace Platform
