#include "Platform/Native/FileManagerNative.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/DataFolder.h"
#include "Platform/Exception.h"
#include "engine/core/Application.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/core/OutputFile.h"

namespace Platform::Native {

namespace fs = std::filesystem;

// Save files are a few hundred bytes; a larger one is not ours.
constexpr size_t SAVE_FILE_LIMIT = size_t{16} << 20;

std::string FileManagerNative::SavePath() const {
    return engine::Application::persistentDataPath();
}

bool FileManagerNative::Usable(const std::string& fullPath) const {
    std::string folder = SavePath();
    if (!fullPath.starts_with(folder)) return true;
    return DataFolderUsable(folder);
}

bool FileManagerNative::FileExists(const std::string& fullPath) {
    if (!Usable(fullPath)) return false;
    std::error_code ec;
    return fs::is_regular_file(fullPath, ec);
}

bool FileManagerNative::Confined(const std::string& fullPath, bool ownName,
                                 std::string& error) const {
    const std::string folder = SavePath();
    if (folder.empty() || !fullPath.starts_with(folder)) return true;  // the caller's own path
    std::string reason;
    if (engine::StaysInside(folder, ownName ? fullPath : fs::path(fullPath).parent_path().string(),
                            reason))
        return true;
    error = "'" + fullPath + "': " + reason;
    return false;
}

std::optional<std::string> FileManagerNative::ReadFile(const std::string& fullPath) {
    if (!Usable(fullPath)) return std::nullopt;
    // Only a regular file of sane size: a FIFO or device in its place must not block the game,
    // and a link in the data folder must not lead the game to read a file outside it.
    std::string bytes, error;
    if (!Confined(fullPath, true, error) ||
        !engine::ReadInputFile(fullPath, bytes, error, SAVE_FILE_LIMIT)) {
        engine::Debug::LogWarning("Load Game: " + error);
        return std::nullopt;
    }
    std::istringstream stream(bytes, std::ios::binary);
    try {
        return ReadStream(stream);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning("Load Game: '" + fullPath + "': " + e.what());
        return std::nullopt;
    }
}

void FileManagerNative::WriteFile(const std::string& fullPath, const std::string& content) {
    if (!Usable(fullPath)) return;
    std::string error;
    // A link at the file's own name is replaced by the rename; one on the way (a folder) would
    // take the new file elsewhere, so it is refused.
    if (Confined(fullPath, false, error)) {
        try {
            std::ostringstream encoded(std::ios::binary);
            WriteStream(encoded, content);
            error = engine::ReplaceFileContent(fullPath, encoded.str(), true);
            if (error.empty()) engine::RemoveStaleTemporaries(fullPath);
        } catch (const std::exception& e) {
            error = "'" + fullPath + "': " + e.what();
        }
    }
    if (!error.empty()) engine::Debug::LogWarning("Save Game: " + error);
}

void FileManagerNative::DeleteFile(const std::string& fullPath) {
    if (!Usable(fullPath)) return;
    std::error_code ec;
    fs::remove(fullPath, ec);
    // The game does not throw across its parts: a delete that fails is reported instead.
    if (ec) engine::Debug::LogWarning("Delete Game: '" + fullPath + "': " + ec.message());
}

std::string FileManagerNative::ReadAll(std::istream& stream) {
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

}  // namespace Platform::Native
