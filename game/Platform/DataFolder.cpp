/*
 * Tests a folder by creating it and then asking the system for read, write and search access.
 */
#include "Platform/DataFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "engine/core/Log.h"

namespace Platform {

bool DataFolderUsable(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // With `ec` a failure becomes a reason to report instead of an exception.
    fs::create_directories(folder, ec);
    std::string reason;
    if (ec)
        reason = ec.message();
    else if (!fs::is_directory(folder, ec))
        reason = "not a folder";
    else if (::access(folder.c_str(), R_OK | W_OK | X_OK) != 0)
        reason = std::strerror(errno);
    if (reason.empty()) return true;
    // Lives as long as the process, so a second call for the same text returns false without
    // another warning.
    static std::set<std::string> warned;
    if (warned.insert(folder).second) {
        engine::Debug::LogWarning("Data folder '" + folder + "' cannot be used (" + reason +
                                  "): the game plays on defaults and saves nothing");
    }
    return false;
}

}  // namespace Platform
