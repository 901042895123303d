#pragma once
// A film made by a child process: `rondo --headless --export-film ... --progress`, started with
// an argument vector (no shell) and watched without blocking the game. The child prints one line
// per second of film written ("film 12 s"); its errors go to a log file, whose last line is the
// reason when it fails. Where processes cannot be started (the browser) Start says so.

#include <string>
#include <vector>

class FilmExportJob {
public:
    enum class State { Idle, Running, Done, Failed };

    FilmExportJob() = default;
    ~FilmExportJob();
    FilmExportJob(const FilmExportJob&) = delete;
    FilmExportJob& operator=(const FilmExportJob&) = delete;

    // Starts `args` (args[0] is the program's path) with its errors written to `logFile`;
    // false with the reason.
    bool Start(const std::vector<std::string>& args, const std::string& logFile,
               std::string& error);
    // Reads what the child printed, waiting at most `waitSeconds` for a line or its end.
    State Poll(double waitSeconds);
    // Stops the child and waits for it.
    void Cancel();

    State state() const { return _state; }
    // Seconds of film written so far, by the child's last line.
    double filmSeconds() const { return _filmSeconds; }
    // Why it failed.
    const std::string& error() const { return _error; }

private:
    void ReadLines();
    void Reap(bool wait);
    void Fail(const std::string& error);

    State _state = State::Idle;
    int _pid = -1;
    int _pipe = -1;
    std::string _pending;
    std::string _logFile;
    double _filmSeconds = 0;
    std::string _error;
};
