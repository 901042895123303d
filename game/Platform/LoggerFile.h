#pragma once
// Writes to a text file ("Player.log" in the persistent data folder by default), one
// flushed line per call, so the file is complete up to the last line if the process dies.
// Each enabling starts a new file; the file stays open for the life of the asset.

#include <fstream>
#include <memory>

#include "Platform/Logger.h"

namespace Platform {

class LoggerFile : public Logger {
    RONDO_OBJECT(LoggerFile, Logger)
public:
    std::string path = "Player.log";
    bool persistentFolder = true;

    void OnEnable() override;
    void OnDisable() override;

    bool IsOpen() const { return streamWriter != nullptr; }
    // The absolute path of the file as last opened (or tried).
    const std::string& FullPath() const { return _fullPath; }

    void Log(const std::string& message) override;
    void LogFormat(const std::string& format, const engine::FormatArgs& args) override;
    void LogWarn(const std::string& message) override;
    void LogWarnFormat(const std::string& format, const engine::FormatArgs& args) override;
    void LogError(const std::string& message) override;
    void LogErrorFormat(const std::string& format, const engine::FormatArgs& args) override;
    void LogException(const std::exception& e) override;
    void Assert(bool, const std::string&) override {}
    void AssertFormat(bool, const std::string&, const engine::FormatArgs&) override {}

    static void Reflect(engine::TypeBuilder& t);

private:
    void WriteLine(const std::string& line);

    std::unique_ptr<std::ofstream> streamWriter;
    std::string _fullPath;
};

}  // namespace Platform
