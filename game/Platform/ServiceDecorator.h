#pragma once
// Wraps one service and logs its calls and their results through a tagged logger whose
// tag is the wrapped slot's name.

#include <memory>

#include "Platform/LoggerTagged.h"
#include "engine/core/Asset.h"

namespace Platform {

template <class S>
class ServiceDecorator : public engine::Asset, public virtual IService {
    RONDO_OBJECT(ServiceDecorator, engine::Asset)
public:
    S wrapped;
    // Also log the full text of every file that passes.
    bool logFileContents = false;

    std::string Name() const override { return engine::Format("Decorator<{0}>", wrapped.Name()); }

    static void Reflect(engine::TypeBuilder& t) {
        t.Field("wrapped", &ServiceDecorator::wrapped)
            .Field("logFileContents", &ServiceDecorator::logFileContents);
    }

protected:
    LoggerTagged& Decorator() {
        if (!_decorator)
            _decorator = std::make_unique<LoggerTagged>(LoggerTagged::FromService(wrapped));
        return *_decorator;
    }
    void Log(const std::string& message) { Decorator().Log(message); }
    void LogFormat(const std::string& format, const engine::FormatArgs& args) {
        Decorator().LogFormat(format, args);
    }
    void LogWarn(const std::string& message) { Decorator().LogWarn(message); }
    void LogWarnFormat(const std::string& format, const engine::FormatArgs& args) {
        Decorator().LogWarnFormat(format, args);
    }
    void LogError(const std::string& message) { Decorator().LogError(message); }
    void LogErrorFormat(const std::string& format, const engine::FormatArgs& args) {
        Decorator().LogErrorFormat(format, args);
    }
    void LogContents(const std::string& text) {
        if (logFileContents) LogFormat("FileContent:\n==========\n{0}\n==========", {text});
    }

private:
    std::unique_ptr<LoggerTagged> _decorator;
};

}  // namespace Platform
