#pragma once
// Prefixes every line with "[tag] " and writes through the locator's logger.

#include "Platform/LoggerForward.h"
#include "engine/core/Object.h"

namespace Platform {

class LoggerTagged : public LoggerForward {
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

    // "{class name of e}: {what}" as an error line.
    void LogException(const std::exception& e) override;

protected:
    // The locator's logger.
    ILogger& Target() const override;

private:
    std::string name;
};

}  // namespace Platform
