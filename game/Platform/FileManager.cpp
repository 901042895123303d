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

}  // namespace Platform

namespace Platform {
RONDO_REGISTER(FileManagerNull);
}  // namespace Platform
