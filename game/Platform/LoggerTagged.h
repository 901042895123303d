#pragma once
// Prefixes every line with "[tag] " and writes through the locator's logger.

#include "Platform/ILogger.h"
#include "engine/core/Object.h"

namespace Platform {

class LoggerTagged : public ILogger {
public:
    explicit LoggerTagged(const std::string& tag);
    // The tag is the object's class name.
    static LoggerTagged FromObject(const engine::Object& object) {
        return LoggerTagged(object.TypeName());
    }
    // The tag is the service's name.
    static LoggerTagged FromService(const IService& service) {
        return LoggerTagged(service.Name());
    }

    std::string Name() const override { return name; }
    const std::string& Prefix() const { return prefix; }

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
    std::string name;
    std::string prefix;
};

}  // namespace Platform
