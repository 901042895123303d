#pragma once
// Content that arrives after the game has started: the browser build downloads its first
// package before the game starts and the later chapters in the background. The content folder's
// "packages.json" lists the later packages and their files, in the order they arrive:
//
//   {"packages": [{"name": "chapter2", "files": ["scenes/Level6.scene.json", ...]}, ...]}
//
// A package has arrived once every file it lists is in the folder (the page writes a package's
// files all at once). Without the file everything is here. A scene load waits until the packages
// up to the one holding the scene have arrived (a scene built in memory waits for them all), and
// an audio clip of a package still on its way is read when it is first played.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ContentPackages {
public:
    // How a package's download stands, as the page reports it.
    struct Status {
        double loaded = 0;    // bytes
        double total = 0;     // bytes; 0 while unknown
        bool failed = false;  // the last attempt failed; the page tries again by itself
    };
    // The package a scene load waits for, and how its download stands.
    struct Wait {
        std::string package;
        Status status;
    };
    using StatusSource = std::function<Status(const std::string& package)>;

    // Reads "packages.json" of `contentRoot` (none: nothing is on its way). False with `error`
    // for a file that does not read as the list above; nothing is then on its way.
    bool Read(const std::string& contentRoot, std::string& error);
    bool empty() const { return _packages.empty(); }

    // True while the package that holds `path` (a content path) has not arrived.
    bool Arriving(std::string_view path);
    // The first package that a scene at `path` waits for, or none. `inMemory`: a scene built in
    // memory, which may use anything, waits for every package.
    std::optional<std::string> WaitingFor(std::string_view path, bool inMemory);

    // The page's report of a package's download (the browser build sets it); without one a
    // package counts the share of its files that are here.
    static void SetStatusSource(StatusSource source);
    Status StatusOf(const std::string& package);

private:
    struct Package {
        std::string name;
        std::vector<std::string> files;
        bool arrived = false;
    };
    bool HasArrived(Package& p);
    Package* Holding(std::string_view path);

    std::string _root;
    std::vector<Package> _packages;
};

}  // namespace engine
