#pragma once
// Takes over the engine's log while enabled, so that everything the engine and the game log
// reaches the configured logger; lines the engine writes itself arrive with their stack
// trace. Disabling (or destroying) it puts the engine's previous handler back.
//
// A wrapped logger that writes back into the engine's log (LoggerNative) would feed the
// wrapper its own lines; such re-entrant lines go to the previous handler instead of
// looping.

#include "Platform/LoggerForward.h"
#include "Platform/SerializedLogger.h"
#include "engine/core/Asset.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace Platform {

class LoggerEngineWrapper : public engine::Asset, public LoggerForward, public engine::ILogHandler {
    RONDO_OBJECT(LoggerEngineWrapper, engine::Asset)
public:
    SerializedLogger logger;

    ~LoggerEngineWrapper() override;

    std::string Name() const override { return TypeName(); }
    void OnEnable() override { SetActive(true); }
    void OnDisable() override { SetActive(false); }
    bool IsActive() const { return _subscription.active(); }

    // ILogger: forwarded unchanged to the wrapped logger.
    using LoggerForward::LogException;
    using LoggerForward::LogFormat;

    // engine::ILogHandler
    void LogFormat(engine::LogType type, const engine::Object* context, const std::string& format,
                   const engine::FormatArgs& args) override;
    void LogException(const std::exception& e, const engine::Object* context) override;

    // The engine's log-message notification: (text, stack trace, kind).
    void HandleLog(const std::string& text, const std::string& stackTrace, engine::LogType type);

    static void Reflect(engine::TypeBuilder& t);

protected:
    ILogger& Target() const override;

private:
    void SetActive(bool active);
    void Route(engine::LogType type, const std::string& format, const engine::FormatArgs& args);

    engine::ILogHandler* _originalLogHandler = nullptr;
    bool _remembered = false;
    bool _forwarding = false;
    engine::Subscription _subscription;
};

}  // namespace Platform
