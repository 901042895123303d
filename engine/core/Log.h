#pragma once
// The engine log. Game code writes through Debug; the handler that receives those calls can be
// replaced. Every line that reaches the engine's own sink is announced on logMessageReceived
// (text, stack trace, kind), and lines the engine writes itself go there directly.

#include <exception>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Format.h"

namespace engine {

class Object;

enum class LogType { Error, Assert, Warning, Log, Exception };
const char* LogTypeName(LogType type);  // "Error", "Assert", "Warning", "Log", "Exception"

// A handler that is destroyed stops being the handler, wherever it was set (around the runs or
// inside one): the log never calls into a destroyed handler.
class ILogHandler {
public:
    virtual ~ILogHandler();
    virtual void LogFormat(LogType type, const Object* context, const std::string& format,
                           const FormatArgs& args) = 0;
    virtual void LogException(const std::exception& e, const Object* context) = 0;
};

class Debug {
public:
    static void Log(const std::string& message, const Object* context = nullptr);
    static void LogWarning(const std::string& message, const Object* context = nullptr);
    static void LogError(const std::string& message, const Object* context = nullptr);
    static void LogException(const std::exception& e, const Object* context = nullptr);
    static void LogFormat(LogType type, const Object* context, const std::string& format,
                          const FormatArgs& args);
    template <class... A>
    static void LogFormat(const std::string& format, A&&... args) {
        LogFormat(LogType::Log, nullptr, format, FormatArgs{FormatArg(std::forward<A>(args))...});
    }
    template <class... A>
    static void LogWarningFormat(const std::string& format, A&&... args) {
        LogFormat(LogType::Warning, nullptr, format,
                  FormatArgs{FormatArg(std::forward<A>(args))...});
    }
    template <class... A>
    static void LogErrorFormat(const std::string& format, A&&... args) {
        LogFormat(LogType::Error, nullptr, format, FormatArgs{FormatArg(std::forward<A>(args))...});
    }

    // The handler Debug calls; never null. Set nullptr to restore the engine's own.
    static ILogHandler& logHandler();
    static void SetLogHandler(ILogHandler* handler);
    static ILogHandler& defaultLogHandler();

    // A line the engine itself writes: straight to the sink and the notification.
    static void EngineLog(LogType type, const std::string& text);

    // (text, stack trace, kind) for every line that reaches the engine's sink.
    static Event<const std::string&, const std::string&, LogType>& logMessageReceived();

    // Where the sink writes: stderr unless quiet (tests silence it).
    static void SetQuiet(bool quiet);
};

// The class name of an exception, as logged ("std::runtime_error").
std::string ExceptionTypeName(const std::exception& e);

}  // namespace engine
