/*
 * Creates output files under a temporary name in the destination's folder and renames them into
 * place. CreateTemporaryBeside supplies the file to both writers: ReplaceFileContent fills and
 * closes it before the rename, while CreateOutputFile renames it still empty and hands back the
 * open descriptor. Failures pass through errno, so their text is made before a close or unlink can
 * change it. RemoveStaleTemporaries parses the names made here, so the two must change together.
 */
#include "engine/core/OutputFile.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string Failure(const std::string& what, const std::string& path) {
    return what + " '" + path + "': " + std::strerror(errno);
}

// "a/b.txt" gives "a", "/b.txt" gives "/" and a bare "b.txt" gives ".".
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// write may take fewer bytes than asked, or be interrupted by a signal; the loop goes on from
// where it stopped.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, yet the caller builds its message from it.
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes a rename durable; a folder that cannot be synced is not an error.
void SyncFolder(const std::string& path) {
    int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// A path that stat cannot examine, such as one not there yet, counts as ordinary.
bool IsSpecialFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

int CreateTemporaryBeside(const std::string& path, std::string& temporary, mode_t mode) {
    // Shared by the process's threads. A name already taken gives EEXIST and the next number is
    // tried; another error ends the search at once.
    static std::atomic<unsigned> serial{0};
    const std::string prefix = path + "." + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = prefix + std::to_string(serial++) + ".tmp";
        int fd =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            temporary = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

void RemoveStaleTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string prefix = fs::path(path).filename().string() + ".";
    std::error_code ec;
    for (auto it = fs::directory_iterator(FolderOf(path), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
        // "<file>.<pid>-<n>.tmp"
        const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        // For "log.txt.812-3.tmp" the middle is "812-3": the first non-digit must be the dash, and
        // digits must follow it.
        const size_t dash = middle.find('-');
        if (dash == 0 || dash == std::string::npos ||
            middle.find_first_not_of("0123456789") != dash ||
            middle.find_first_not_of("0123456789", dash + 1) != std::string::npos)
            continue;
        const long pid = std::strtol(middle.c_str(), nullptr, 10);
        // Signal 0 sends nothing and just tests for the process. ESRCH alone means it is gone;
        // EPERM means it runs under another user, so its file stays.
        if (pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
            errno == ESRCH)
            ::unlink(it->path().c_str());
    }
}

std::string ReplaceFileContent(const std::string& path, std::string_view bytes, bool durable) {
    std::string tmp;
    int fd = CreateTemporaryBeside(path, tmp, 0644);
    if (fd < 0) return Failure("Could not create a temporary file for", path);
    std::string error;
    if (!WriteAll(fd, bytes.data(), bytes.size()))
        error = Failure("Could not write", tmp);
    else if (durable && ::fsync(fd) != 0)
        error = Failure("Could not sync", tmp);
    // Closed on failure too, but the first error is the one reported.
    if (::close(fd) != 0 && error.empty()) error = Failure("Could not close", tmp);
    if (error.empty() && ::rename(tmp.c_str(), path.c_str()) != 0)
        error = Failure("Could not replace", path);
    if (!error.empty()) {
        ::unlink(tmp.c_str());
        return error;
    }
    if (durable) SyncFolder(path);
    return "";
}

int CreateOutputFile(const std::string& path, std::string& error, mode_t mode) {
    if (IsSpecialFile(path)) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) error = std::strerror(errno);
        return fd;
    }
    std::string tmp;
    int fd = CreateTemporaryBeside(path, tmp, mode);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        // Kept because close and unlink may overwrite errno before the caller sees it.
        int failure = errno;
        error = std::strerror(failure);
        ::close(fd);
        ::unlink(tmp.c_str());
        errno = failure;
        return -1;
    }
    return fd;
}

}  // namespace engine
