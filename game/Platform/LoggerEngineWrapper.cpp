/*
 * Lines reach the wrapped logger by two ways, as handler calls and as log-message notifications,
 * and the formatted ones meet in Route, which picks the target's call by kind. While the target
 * runs, _forwarding is set: a handler call then goes to the remembered handler and a notification
 * is dropped.
 */
#include "Platform/LoggerEngineWrapper.h"

#include <cctype>

#include "Platform/MissingServices.h"

namespace Platform {

RONDO_REGISTER(LoggerEngineWrapper);

using engine::Debug;
using engine::LogType;

namespace {
// The closing rule follows {1} directly, so it gets a line of its own only when the trace ends in
// a newline.
const char* STACK_TRACE_FORMAT =
    "{0}\n==== STACK TRACE BEGIN ====\n{1}===== STACK TRACE END =====\n";

// Marks a call as under way for the life of the scope.
struct Guard {
    explicit Guard(bool& target) : flag(target) { flag = true; }
    // Clears the flag instead of restoring it, so guards must not nest; callers test _forwarding
    // first.
    ~Guard() { flag = false; }
    bool& flag;
};
}  // namespace

void LoggerEngineWrapper::Reflect(engine::TypeBuilder& t) {
    t.Field("logger", &LoggerEngineWrapper::logger);
}

LoggerEngineWrapper::~LoggerEngineWrapper() {
    // A handler installed later by someone else is left in place.
    if (&Debug::logHandler() == this) Debug::SetLogHandler(_originalLogHandler);
}

void LoggerEngineWrapper::SetActive(bool active) {
    // Taken once only: on a second enabling in a row the current handler is this object, and
    // re-entrant lines would call themselves without end.
    if (!_remembered) {
        _originalLogHandler = &Debug::logHandler();
        _remembered = true;
    }
    if (active) {
        Debug::SetLogHandler(this);
        _subscription = Debug::logMessageReceived().Subscribe(
            [this](const std::string& text, const std::string& stack, LogType type) {
                HandleLog(text, stack, type);
            });
    } else {
        if (&Debug::logHandler() == this) Debug::SetLogHandler(_originalLogHandler);
        _subscription.Unsubscribe();
    }
}

ILogger& LoggerEngineWrapper::Target() const {
    ILogger* s = logger.Service();
    return s ? *s : MissingLogger();
}

void LoggerEngineWrapper::Route(LogType type, const std::string& format,
                                const engine::FormatArgs& args) {
    Guard guard(_forwarding);
    ILogger& target = Target();
    switch (type) {
        case LogType::Warning:
            return target.LogWarnFormat(format, args);
        case LogType::Log:
            return target.LogFormat(format, args);
        case LogType::Exception:
            return target.LogErrorFormat("EXCEPTION: " + format, args);
        case LogType::Error:
        case LogType::Assert:
            return target.LogErrorFormat(format, args);
    }
    // Kinds without a case go out as plain lines with the kind in capitals in front; toupper needs
    // the unsigned char cast for negative chars.
    std::string kind = engine::LogTypeName(type);
    for (auto& c : kind) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    target.LogFormat(engine::Format("{0}: {1}", kind, format), args);
}

void LoggerEngineWrapper::LogFormat(LogType type, const engine::Object* context,
                                    const std::string& format, const engine::FormatArgs& args) {
    if (_forwarding) {
        if (_originalLogHandler) _originalLogHandler->LogFormat(type, context, format, args);
        return;
    }
    Route(type, format, args);
}

void LoggerEngineWrapper::LogException(const std::exception& e, const engine::Object* context) {
    if (_forwarding) {
        if (_originalLogHandler) _originalLogHandler->LogException(e, context);
        return;
    }
    Guard guard(_forwarding);
    Target().LogException(e);
}

void LoggerEngineWrapper::HandleLog(const std::string& text, const std::string& stackTrace,
                                    LogType type) {
    // A line of our own target that reached the engine's sink is already written there.
    if (_forwarding) return;
    // The text travels as an argument, so braces in it are not taken for placeholders.
    Route(type, STACK_TRACE_FORMAT, {text, stackTrace});
}

}  // namespace Platform
