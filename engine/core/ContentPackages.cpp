/*
 * Reads the ordered list of content packages from packages.json and tells which of them have their
 * files on disk. Read fills the list; the queries then find the package holding a path and look
 * for its files under the content root. Paths are normalized both when listed and when asked for,
 * so different spellings meet. Progress is counted on disk unless a status source, shared by all
 * instances, is set.
 */
#include "engine/core/ContentPackages.h"

#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Content.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
ContentPackages::StatusSource& Source() {
    static ContentPackages::StatusSource source;
    return source;
}

// Works on the text alone: "a/./b/../c.png" becomes "a/c.png".
std::string Normal(std::string_view path) {
    return fs::path(path).lexically_normal().generic_string();
}
}  // namespace

bool ContentPackages::Read(const std::string& contentRoot, std::string& error) {
    _root = contentRoot;
    _packages.clear();
    const std::string path = (fs::path(contentRoot) / "packages.json").string();
    std::error_code ec;
    // A missing list is no failure; there are then no packages to wait for.
    if (contentRoot.empty() || !fs::exists(path, ec)) return true;
    Json j;
    if (!ContentLoader::ParseFile(path, j, error)) return false;
    // Empties the list, so a failed read leaves no half-filled one behind.
    auto bad = [&](const std::string& why) {
        error = path + ": " + why;
        _packages.clear();
        return false;
    };
    if (!j.is_object() || !j.contains("packages") || !j["packages"].is_array())
        return bad("field 'packages': expected a list of packages");
    for (const auto& p : j["packages"]) {
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string() ||
            !p.contains("files") || !p["files"].is_array())
            return bad("field 'packages': each package needs a 'name' and a list of 'files'");
        Package package{p["name"].get<std::string>(), {}, false};
        for (const auto& f : p["files"]) {
            if (!f.is_string()) return bad("package '" + package.name + "': a file is no path");
            fs::path file(f.get<std::string>());
            // Only paths inside the folder: nothing here makes the game look elsewhere.
            if (file.empty() || file.is_absolute() || file.has_root_name() ||
                Normal(file.string()).starts_with(".."))
                return bad("package '" + package.name + "': '" + file.string() +
                           "' is not a path inside the content folder");
            package.files.push_back(Normal(file.string()));
        }
        _packages.push_back(std::move(package));
    }
    return true;
}

ContentPackages::Package* ContentPackages::Holding(std::string_view path) {
    const std::string key = Normal(path);
    for (auto& p : _packages)
        for (const auto& f : p.files)
            if (f == key) return &p;
    return nullptr;
}

bool ContentPackages::HasArrived(Package& p) {
    // Arrival is remembered, so the disk is not asked again. Until then each call checks anew, and
    // a package without files counts as arrived.
    if (p.arrived) return true;
    std::error_code ec;
    for (const auto& f : p.files)
        if (!fs::exists(fs::path(_root) / f, ec)) return false;
    p.arrived = true;
    return true;
}

bool ContentPackages::Arriving(std::string_view path) {
    Package* holder = Holding(path);
    return holder && !HasArrived(*holder);
}

std::optional<std::string> ContentPackages::WaitingFor(std::string_view path, bool inMemory) {
    const Package* holder = inMemory ? nullptr : Holding(path);
    // A file outside the packages waits for nothing. Content in memory has no holder to stop the
    // loop, so it waits for every package. With packages A, B, C and a file in B, A and B are
    // checked but not C.
    if (!inMemory && !holder) return std::nullopt;
    // Packages arrive in order, and a later one may use the files of an earlier one.
    for (auto& p : _packages) {
        if (!HasArrived(p)) return p.name;
        if (&p == holder) break;
    }
    return std::nullopt;
}

void ContentPackages::SetStatusSource(StatusSource source) {
    Source() = std::move(source);
}

ContentPackages::Status ContentPackages::StatusOf(const std::string& package) {
    if (Source()) return Source()(package);
    Status s;
    std::error_code ec;
    for (const auto& p : _packages) {
        if (p.name != package) continue;
        s.total = static_cast<double>(p.files.size());
        // Counts files, not bytes: 2 of 5 present gives 2 of 5.
        for (const auto& f : p.files) s.loaded += fs::exists(fs::path(_root) / f, ec) ? 1 : 0;
    }
    return s;
}

}  // namespace engine
