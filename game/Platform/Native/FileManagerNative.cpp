#include "Platform/Native/FileManagerNative.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/DataFolder.h"
#include "Platform/Exception.h"
#include "engine/core/Application.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"

namespace Platform::Native {

namespace fs = std::filesystem;

// Save files are a few hundred bytes; a larger one is not ours.
constexpr size_t SAVE_FILE_LIMIT = size_t{16} << 20;

namespace {

std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " '" + path + "': " + std::strerror(errno);
}

// Writes all of `data` to `fd`, retrying short writes and interruptions.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be synced is not an error.
void SyncFolder(const std::string& fullPath) {
    std::string folder = fs::path(fullPath).parent_path().string();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The replace-by-rename write; the message of the failure, or empty on success.
std::string ReplaceFile(const std::string& fullPath, const std::string& bytes) {
    std::string tmp = FileManagerNative::TemporaryPath(fullPath);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return ErrnoText("Could not create", tmp);
    std::string error;
    if (!WriteAll(fd, bytes.data(), bytes.size()))
        error = ErrnoText("Could not write", tmp);
    else if (::fsync(fd) != 0)
        error = ErrnoText("Could not sync", tmp);
    if (::close(fd) != 0 && error.empty()) error = ErrnoText("Could not close", tmp);
    if (error.empty() && ::rename(tmp.c_str(), fullPath.c_str()) != 0)
        error = ErrnoText("Could not replace", fullPath);
    if (!error.empty()) {
        ::unlink(tmp.c_str());
        return error;
    }
    SyncFolder(fullPath);
    return "";
}

}  // namespace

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

std::optional<std::string> FileManagerNative::ReadFile(const std::string& fullPath) {
    if (!Usable(fullPath)) return std::nullopt;
    // Only a regular file of sane size: a FIFO or device in its place must not block the game.
    std::string bytes, error;
    if (!engine::ReadInputFile(fullPath, bytes, error, SAVE_FILE_LIMIT)) {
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
    try {
        std::ostringstream encoded(std::ios::binary);
        WriteStream(encoded, content);
        error = ReplaceFile(fullPath, encoded.str());
    } catch (const std::exception& e) {
        error = "'" + fullPath + "': " + e.what();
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
