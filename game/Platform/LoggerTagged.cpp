/*
 * Puts a tag before each line and forwards it to the locator's current logger; tag "Net" turns
 * "up" into "[Net] up".
 */
#include "Platform/LoggerTagged.h"

#include "Platform/Exception.h"
#include "Platform/Locator.h"

namespace Platform {

LoggerTagged::LoggerTagged(const std::string& tag)
    : name(engine::Format("LoggerTagged<{0}>", tag)) {
    prefix = engine::Format("[{0}] ", tag);
}

ILogger& LoggerTagged::Target() const {
    return Locator::Logger();
}
// Written as a formatted error, because plain forwarding of an exception would lose the prefix.
void LoggerTagged::LogException(const std::exception& e) {
    LogErrorFormat("{0}: {1}", {ExceptionClassName(e), e.what()});
}

}  // namespace Platform
