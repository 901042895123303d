/*
 * Joins names to folders for the file managers and moves unreadable files aside under a free name.
 */
#include "Platform/FileManager.h"

#include <filesystem>
#include "Platform/FileManagerNull.h"

namespace Platform {

std::string FileManager::Combine(const std::string& a, const std::string& b) {
    if (b.empty()) return a;
    if (a.empty() || std::filesystem::path(b).is_absolute()) return b;
    if (a.back() == '/') return a + b;
    return a + '/' + b;
}

std::string FileManager::SetAside(const std::string& path) {
    std::string from = Combine(SavePath(), path);
    // For "a.dat" this tries "a.dat.bad", then "a.dat.bad.2" up to "a.dat.bad.99"; with all taken,
    // the file stays where it is.
    for (int n = 1; n < 100; ++n) {
        std::string kept = path + ".bad" + (n == 1 ? "" : "." + std::to_string(n));
        std::string to = Combine(SavePath(), kept);
        if (FileExists(to)) continue;  // an older unreadable copy stays too
        // A failed rename ends the search. The name returned is relative if `path` was, not the
        // full path.
        return RenameFile(from, to) ? kept : "";
    }
    return "";
}

bool FileManager::RenameFile(const std::string& fromFullPath, const std::string& toFullPath) {
    std::error_code ec;
    std::filesystem::rename(fromFullPath, toFullPath, ec);
    return !ec;
}

}  // namespace Platform

namespace Platform {
RONDO_REGISTER(FileManagerNull);
}  // namespace Platform
