#pragma once
// The log while the engine starts and the first scene loads: held back, so that a fatal error
// (bad content, an unreadable input script) is printed once, as the run's error line.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"

class HeldLog {
public:
    HeldLog();                         // holds from here on, the log's own printing quiet
    HeldLog(const HeldLog&) = delete;  // the log calls this one
    HeldLog& operator=(const HeldLog&) = delete;

    // The first error or exception held, or nullptr.
    const std::string* FirstError() const;
    // Stops holding: the log prints as it comes again.
    void Release();
    // Prints what was held, warnings marked.
    void Print() const;

private:
    std::vector<std::pair<engine::LogType, std::string>> _lines;
    engine::Subscription _holding;
};
