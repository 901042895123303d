/*
 * Passes each file call to the wrapped manager, logs it and returns the manager's result
 * unchanged.
 */
#include "Platform/FileManagerDecorator.h"

#include "Platform/MissingServices.h"

namespace Platform {

RONDO_REGISTER(FileManagerDecorator);

namespace {
// The second place takes either a count or the text "<NULL>" of a failed read.
const char* STATS = "Stats: '{0}': {1} bytes";
}

IFileManager& FileManagerDecorator::Target() const {
    return wrapped.ServiceOr(MissingFileManager, TypeName());
}

bool FileManagerDecorator::Exists(const std::string& path) {
    Log("Exists?");
    bool result = Target().Exists(path);
    LogFormat("Exists: '{0}': {1}", {path, result});
    return result;
}

std::optional<std::string> FileManagerDecorator::Read(const std::string& path) {
    Log("ReadFile");
    std::optional<std::string> result = Target().Read(path);
    if (result)
        LogFormat(STATS, {path, engine::Text::Utf16Length(*result)});
    else
        LogFormat(STATS, {path, "<NULL>"});
    // A failed read logs empty contents just as an empty file does; the "<NULL>" above tells them
    // apart, and the caller still gets the empty optional.
    LogContents(result.value_or(""));
    return result;
}

void FileManagerDecorator::Write(const std::string& path, const std::string& content) {
    Log("WriteFile");
    Target().Write(path, content);
    // Follows the write, so if that throws, only the "WriteFile" line is logged.
    LogFormat(STATS, {path, engine::Text::Utf16Length(content)});
    LogContents(content);
}

std::string FileManagerDecorator::SetAside(const std::string& path) {
    std::string kept = Target().SetAside(path);
    // An empty second name in this line means that the file was not moved.
    LogFormat("SetAside '{0}': '{1}'", {path, kept});
    return kept;
}

void FileManagerDecorator::Delete(const std::string& path) {
    LogFormat("DeleteFile '{0}'", {path});
    Target().Delete(path);
}

}  // namespace Platform
