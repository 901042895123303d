/*
 * Sends log lines to the trace, to a replaceable handler and, through the default handler, to
 * stderr and the logMessageReceived event. Debug::LogFormat and Debug::LogException write the
 * trace record first and then call the handler in force, so a replaced handler does not keep lines
 * out of the trace. EngineLog bypasses the handler and goes straight to Sink. The handler lives in
 * one of two slots, the running engine's or a global one, and a null slot stands for the default
 * handler.
 */
#include "engine/core/Log.h"

#include <cxxabi.h>
#include <cstdio>
#include <typeinfo>

#include "engine/core/EngineInternal.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace engine {

namespace {

// Whether the engine's sink writes to stderr: the executable's choice for its console, made
// once (tests and benchmarks keep quiet), not state of a run.
bool g_quiet = false;
// The handler set while no engine runs; a running engine has its own (see EngineInternal.h).
ILogHandler* g_handler = nullptr;

// Returns the slot itself by reference, so the same choice serves reading and SetLogHandler's
// assignment. A handler set before an engine runs is not consulted while it runs.
ILogHandler*& RunLogHandler() {
    return Engine::HasCurrent() ? EngineCore::Current().logHandler : g_handler;
}

const char* TraceLevel(LogType t) {
    switch (t) {
        case LogType::Error:
            return "error";
        case LogType::Assert:
            return "assert";
        case LogType::Warning:
            return "warning";
        case LogType::Log:
            return "log";
        case LogType::Exception:
            return "exception";
    }
    return "log";
}

void WriteTrace(LogType type, const std::string& text) {
    // Leaves before the record is built, so a disabled trace costs little.
    if (!Trace::enabled()) return;
    TraceRecord r;
    r["kind"] = "log";
    r["level"] = TraceLevel(type);
    r["text"] = text;
    // Time is asked only while an engine runs; otherwise the record carries frame 0 and time 0.
    bool running = Engine::HasCurrent();
    r["frame"] = running ? Time::frameCount() : 0;
    r["time"] = running ? Time::time() : 0.0;
    Trace::Write(r);
}

// The engine's sink: stderr, the trace and the notification.
void Sink(LogType type, const std::string& text, const std::string& stackTrace) {
    if (!g_quiet) {
        // Error, Assert and Exception share one prefix here; the event below still passes the
        // exact type.
        const char* prefix = type == LogType::Log       ? ""
                             : type == LogType::Warning ? "Warning: "
                                                        : "Error: ";
        std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
    }
    // Outside the quiet test on purpose of order: silencing stderr does not silence subscribers.
    Debug::logMessageReceived().Invoke(text, stackTrace, type);
}

class DefaultLogHandler final : public ILogHandler {
public:
    void LogFormat(LogType type, const Object*, const std::string& format,
                   const FormatArgs& args) override {
        // Without arguments the text is passed on unformatted, so braces in a plain message are
        // not read as placeholders.
        Sink(type, args.empty() ? format : FormatString(format, args), "");
    }
    void LogException(const std::exception& e, const Object*) override {
        Sink(LogType::Exception, ExceptionTypeName(e) + ": " + e.what(), "");
    }
};

}  // namespace

// Clears both slots, since the same handler may have been set outside a run and inside one. Later
// calls then fall back to the default handler.
ILogHandler::~ILogHandler() {
    if (g_handler == this) g_handler = nullptr;
    if (Engine::HasCurrent() && EngineCore::Current().logHandler == this)
        EngineCore::Current().logHandler = nullptr;
}

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    return "Log";
}

// typeid on a reference to a polymorphic type gives the dynamic type, so a caught std::exception&
// is named by its real class. If demangling fails, the mangled name is returned.
std::string ExceptionTypeName(const std::exception& e) {
    const char* mangled = typeid(e).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // __cxa_demangle allocates with malloc, so the buffer is released with free, which also
    // accepts null.
    std::free(demangled);
    return name;
}

ILogHandler& Debug::defaultLogHandler() {
    static DefaultLogHandler handler;
    return handler;
}

ILogHandler& Debug::logHandler() {
    ILogHandler* h = RunLogHandler();
    return h ? *h : defaultLogHandler();
}
// The default handler is stored as null, so that "none set" has a single form. The slot does not
// own the handler.
void Debug::SetLogHandler(ILogHandler* handler) {
    RunLogHandler() = handler == &defaultLogHandler() ? nullptr : handler;
}
void Debug::SetQuiet(bool quiet) {
    g_quiet = quiet;
}

Event<const std::string&, const std::string&, LogType>& Debug::logMessageReceived() {
    static Event<const std::string&, const std::string&, LogType> e;
    return e;
}

// The trace gets the finished text, while the handler gets the format and arguments apart and does
// its own formatting.
void Debug::LogFormat(LogType type, const Object* context, const std::string& format,
                      const FormatArgs& args) {
    WriteTrace(type, args.empty() ? format : FormatString(format, args));
    logHandler().LogFormat(type, context, format, args);
}

void Debug::Log(const std::string& message, const Object* context) {
    LogFormat(LogType::Log, context, message, {});
}
void Debug::LogWarning(const std::string& message, const Object* context) {
    LogFormat(LogType::Warning, context, message, {});
}
void Debug::LogError(const std::string& message, const Object* context) {
    LogFormat(LogType::Error, context, message, {});
}
void Debug::LogException(const std::exception& e, const Object* context) {
    WriteTrace(LogType::Exception, ExceptionTypeName(e) + ": " + e.what());
    logHandler().LogException(e, context);
}

// Skips logHandler(), so a replaced handler does not see these lines, but event subscribers do.
void Debug::EngineLog(LogType type, const std::string& text) {
    WriteTrace(type, text);
    Sink(type, text, "");
}

}  // namespace engine
