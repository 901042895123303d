#pragma once
// Writes to a text file ("Player.log" in the persistent data folder by default), one
// flushed line per call, so the file is complete up to the last line if the process dies.
// Each enabling starts a new file (a new file renamed over the old one: a link planted at the
// name is replaced, never written through); the file stays open for the life of the asset.

#include <cstdio>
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

    void LogException(const std::exception& e) override;

    static void Reflect(engine::TypeBuilder& t);

protected:
    // Warnings and errors start with "WARNING: " and "ERROR: ".
    void Write(engine::LogType type, const std::string& message) override;
    void WriteFormat(engine::LogType type, const std::string& format,
                     const engine::FormatArgs& args) override;

private:
    void WriteLine(const std::string& line);

    struct CloseFile {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, CloseFile> streamWriter;
    std::string _fullPath;
};

}  // namespace Platform
