/*
 * Runs one child process at a time and follows it through a pipe on its standard output. Start
 * spawns the child; Poll, called repeatedly, takes in its printed lines and moves the state on
 * once it has ended. Reap and Cancel are the two places where a child is waited for, and both put
 * _pid and _pipe back to -1, the mark that nothing is held. In the browser build Start refuses and
 * the other steps have nothing to do.
 */
#include "UI/FilmExportJob.h"

#include <cstdlib>
#include <fstream>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace {
// The last line of the child's errors that says something, else `fallback`.
[[maybe_unused]] std::string LastLine(const std::string& file, const std::string& fallback) {
    // A log that cannot be opened gives no lines, so the fallback is returned. A last line "rondo:
    // disk full" comes back as "disk full".
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    if (last.rfind("rondo: ", 0) == 0) last.erase(0, 7);
    if (last.size() > 300) last.resize(300);
    return last.empty() ? fallback : last;
}
}  // namespace

FilmExportJob::~FilmExportJob() {
    Cancel();
}

void FilmExportJob::Fail(const std::string& error) {
    _state = State::Failed;
    _error = error;
}

#ifdef __EMSCRIPTEN__

bool FilmExportJob::Start(const std::vector<std::string>&, const std::string&, std::string& error) {
    error = "a page cannot start the film maker";
    return false;
}
FilmExportJob::State FilmExportJob::Poll(double) {
    return _state;
}
void FilmExportJob::Cancel() {}
void FilmExportJob::ReadLines() {}
void FilmExportJob::Reap(bool) {}

#else

bool FilmExportJob::Start(const std::vector<std::string>& args, const std::string& logFile,
                          std::string& error) {
    // An earlier child has to go first, since _pid and _pipe have room for one only.
    Cancel();
    _filmSeconds = 0;
    _pending.clear();
    _error.clear();
    _logFile = logFile;
    if (args.empty()) {
        error = "no program to run";
        return false;
    }
    int fds[2];
    // Close-on-exec leaves the child just the copy made as its standard output. The parent closes
    // its own write end after the spawn; while that stayed open the pipe would never report a
    // hang-up.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = "no pipe for the film maker";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    // O_EXCL makes the start depend on a fresh path: a log file that already exists is not reused.
    posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (failed != 0) {
        ::close(fds[0]);
        error = "the film maker could not be started";
        return false;
    }
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    _pid = pid;
    _pipe = fds[0];
    _state = State::Running;
    return true;
}

void FilmExportJob::ReadLines() {
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(_pipe, buffer, sizeof buffer);
        // Zero means the write end is closed, a negative value mostly that the non-blocking pipe
        // is empty for now.
        if (n <= 0) break;
        _pending.append(buffer, static_cast<size_t>(n));
    }
    // Only whole lines are taken; a piece such as "film 1" waits in _pending for its rest, so 12
    // is never read as 1.
    for (size_t end; (end = _pending.find('\n')) != std::string::npos;) {
        const std::string line = _pending.substr(0, end);
        _pending.erase(0, end + 1);
        if (line.rfind("film ", 0) == 0) _filmSeconds = std::atof(line.c_str() + 5);
    }
    if (_pending.size() > 4096) _pending.clear();  // not ours: no line would end it
}

FilmExportJob::State FilmExportJob::Poll(double waitSeconds) {
    if (_state != State::Running) return _state;
    pollfd p{_pipe, POLLIN, 0};
    const int ms = waitSeconds > 0 ? static_cast<int>(waitSeconds * 1000) : 0;
    if (::poll(&p, 1, ms) > 0) ReadLines();
    // A closed pipe (the child's end) or a child gone: its status says how it went.
    Reap((p.revents & POLLHUP) != 0);
    return _state;
}

void FilmExportJob::Reap(bool wait) {
    int status = 0;
    // Without `wait` a child still running gives 0, and nothing changes until the next Poll.
    const pid_t done = ::waitpid(_pid, &status, wait ? 0 : WNOHANG);
    if (done != _pid) return;
    // Lines printed just before the exit may still be in the pipe, so they are read before it
    // closes.
    ReadLines();
    ::close(_pipe);
    _pipe = -1;
    _pid = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        _state = State::Done;
    else
        Fail(LastLine(_logFile, "the film maker stopped"));
}

void FilmExportJob::Cancel() {
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        int status = 0;
        ::waitpid(_pid, &status, 0);
    }
    if (_pipe >= 0) ::close(_pipe);
    _pid = _pipe = -1;
    // A job already Done or Failed keeps its state, so the destructor and Start can call this at
    // any time.
    if (_state == State::Running) Fail("cancelled");
}

#endif
