#include "engine/core/Trace.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {
int g_fd = -1;
std::string g_path;
std::string g_buffer;  // whole lines not yet written
std::string g_error;
constexpr size_t FLUSH_AT = size_t{1} << 20;

void Fail(const char* what) {
    if (g_error.empty())
        g_error = "Could not " + std::string(what) + " trace file '" + g_path +
                  "': " + std::strerror(errno);
    if (g_fd >= 0) ::close(g_fd);
    g_fd = -1;
    g_buffer.clear();
}
}  // namespace

bool Trace::enabled() {
    return g_fd >= 0;
}

const std::string& Trace::error() {
    return g_error;
}

bool Trace::Open(const std::string& path) {
    Close();
    g_error.clear();
    g_path = path;
    g_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (g_fd < 0) {
        Fail("open");
        return false;
    }
    g_buffer.reserve(FLUSH_AT + 4096);
    return true;
}

void Trace::Flush() {
    size_t done = 0;
    while (g_fd >= 0 && done < g_buffer.size()) {
        ssize_t n = ::write(g_fd, g_buffer.data() + done, g_buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return Fail("write");
        }
        done += static_cast<size_t>(n);
    }
    g_buffer.clear();
}

void Trace::Close() {
    Flush();
    if (g_fd >= 0 && ::close(g_fd) != 0) {
        g_fd = -1;
        Fail("close");
    }
    g_fd = -1;
}

void Trace::Write(const TraceRecord& record) {
    if (g_fd < 0) return;
    g_buffer += record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    g_buffer += '\n';
    if (g_buffer.size() >= FLUSH_AT) Flush();
}

}  // namespace engine
