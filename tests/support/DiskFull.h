#pragma once
// Makes the disk look full for the life of the object: every write that would make a regular
// file larger than `bytes` fails with EFBIG (the signal it would raise is ignored), whoever runs
// the test, root included.

#include <csignal>

#include <sys/resource.h>

namespace testsupport {

class DiskFull {
public:
    explicit DiskFull(rlim_t bytes = 0) {
        getrlimit(RLIMIT_FSIZE, &_before);
        _handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~DiskFull() {
        setrlimit(RLIMIT_FSIZE, &_before);
        std::signal(SIGXFSZ, _handler);
    }
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

private:
    rlimit _before{};
    void (*_handler)(int) = nullptr;
};

}  // namespace testsupport
