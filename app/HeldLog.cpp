/*
 * Collects log lines while the engine's own printing is quiet, so that start-up can end in a
 * single error line or print them all later.
 */
#include "HeldLog.h"

#include <cstdio>

using namespace engine;

HeldLog::HeldLog() {
    // The handler captures `this`, so the object must stay where it is until Release.
    _holding = Debug::logMessageReceived().Subscribe(
        [this](const std::string& text, const std::string&, LogType type) {
            _lines.push_back({type, text});
        });
    Debug::SetQuiet(true);
}

const std::string* HeldLog::FirstError() const {
    for (auto& [type, text] : _lines)
        if (type == LogType::Error || type == LogType::Exception) return &text;
    return nullptr;
}

void HeldLog::Release() {
    Debug::SetQuiet(false);
    _holding.Unsubscribe();
}

void HeldLog::Print() const {
    for (auto& [type, text] : _lines)
        std::fprintf(stderr, "%s%s\n", type == LogType::Warning ? "Warning: " : "", text.c_str());
}
