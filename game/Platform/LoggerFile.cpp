/*
 * Enabling opens a fresh file, reports the outcome to the engine's log and writes a three-line
 * header. From then on each line gets its kind's prefix and ends in WriteLine, which drops it when
 * no file is open.
 */
#include "Platform/LoggerFile.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "Platform/Exception.h"
#include "engine/core/Application.h"
#include "engine/core/DateTime.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/core/OutputFile.h"

namespace Platform {

RONDO_REGISTER(LoggerFile);

namespace fs = std::filesystem;
using engine::Debug;

void LoggerFile::Reflect(engine::TypeBuilder& t) {
    t.Field("path", &LoggerFile::path).Field("persistentFolder", &LoggerFile::persistentFolder);
}

void LoggerFile::OnEnable() {
    // Closes the file of an earlier enabling before a new one is created.
    streamWriter.reset();
    // An absolute `path` replaces the folder in this join, which is why the result is checked
    // below.
    fs::path full = persistentFolder ? fs::path(engine::Application::persistentDataPath()) / path
                                     : fs::path(path);
    std::error_code ec;
    fs::path absolute = fs::absolute(full, ec);
    _fullPath = (ec ? full : absolute).string();
    Debug::Log(engine::Format("Logging to '{0}'", _fullPath));

    std::string why;
    // A log in the data folder stays in it: no absolute name, no "..", no folder linked out (a
    // link at its own name is replaced by the new file).
    const bool confined =
        !persistentFolder || engine::StaysInside(engine::Application::persistentDataPath(),
                                                 full.parent_path().string(), why);
    int fd = confined ? engine::CreateOutputFile(full.string(), why, 0644) : -1;
    // No system call has failed in this case, so the error code for the report is set by hand.
    if (!confined) errno = EACCES;
    std::FILE* stream = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    // A successful fdopen hands the descriptor to the stream, whose fclose closes it; after a
    // failed one it must be closed here.
    if (fd >= 0 && !stream) ::close(fd);
    if (stream) {
        streamWriter.reset(stream);
    } else {
        // EIO stands in when errno is zero, so the failure never reads as success.
        std::system_error failure(errno ? errno : EIO, std::generic_category(),
                                  "cannot create '" + _fullPath + "'");
        Debug::LogError(engine::Format("Could not create LoggerFile: {0}.{1}",
                                       ExceptionNamespace(failure), ExceptionClassName(failure)));
        Debug::LogException(failure);
    }
    Debug::LogWarning(engine::Format("{0} active in non development setup!", TypeName()));

    // 40 matches the line between the rules: 19 characters up to the date, 19 for date and time, 2
    // for the closing bar.
    const std::string rule(40, '=');
    Log(rule);
    LogFormat("| Started logging: {0:yyyy-MM-dd HH:mm:ss} |", {engine::DateTime::Now()});
    Log(rule);
}

void LoggerFile::OnDisable() {
    streamWriter.reset();
}

void LoggerFile::WriteLine(const std::string& line) {
    if (!streamWriter) return;
    // Written by length, so zero bytes and percent signs go out as they are.
    std::fwrite(line.data(), 1, line.size(), streamWriter.get());
    std::fputc('\n', streamWriter.get());
    std::fflush(streamWriter.get());
}

namespace {
const char* KindPrefix(engine::LogType type) {
    switch (type) {
        case engine::LogType::Warning:
            return "WARNING: ";
        case engine::LogType::Error:
            return "ERROR: ";
        default:
            return "";
    }
}
}  // namespace

void LoggerFile::Write(engine::LogType type, const std::string& message) {
    WriteLine(KindPrefix(type) + message);
}
void LoggerFile::WriteFormat(engine::LogType type, const std::string& format,
                             const engine::FormatArgs& args) {
    // The prefix joins the format before filling; it holds no braces, so "{0}" still means the
    // first argument.
    WriteLine(engine::FormatString(KindPrefix(type) + format, args));
}
void LoggerFile::LogException(const std::exception& e) {
    // No stack trace is available for a C++ exception: the third line stays empty.
    LogErrorFormat("{0}: {1}\n{2}", {ExceptionClassName(e), e.what(), ""});
}

}  // namespace Platform
