#pragma once
// The content folder's assets: paths kept inside the folder, each asset loaded once and cached,
// importers for kinds of file that other modules read (see Content.h for the file formats).

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/ContentPackages.h"
#include "engine/core/Prefab.h"

namespace engine {

class LoadContext;

class AssetDatabase {
public:
    explicit AssetDatabase(std::string contentRoot);

    const std::string& contentRoot() const { return _root; }
    std::string FullPath(std::string_view relative) const;
    // The file a content path names, kept inside the content folder: absolute paths, ".." and
    // symbolic links that lead out are refused (links within the folder are followed). False
    // with `error` saying why; the file itself is never read here.
    bool Resolve(std::string_view relative, std::string& full, std::string& error) const;

    // Loads (once) and returns the asset at `path`, or null with the error in `errors`.
    std::shared_ptr<Asset> Load(std::string_view path, std::vector<std::string>* errors = nullptr);
    template <class T>
    std::shared_ptr<T> Load(std::string_view path, std::vector<std::string>* errors = nullptr) {
        return std::dynamic_pointer_cast<T>(Load(path, errors));
    }
    std::shared_ptr<Prefab> LoadPrefab(std::string_view path,
                                       std::vector<std::string>* errors = nullptr) {
        return Load<Prefab>(path, errors);
    }
    // Makes an asset known under `path` without a file (tests, generated assets).
    void Add(std::string path, std::shared_ptr<Asset> asset);
    // A scene built in memory (a level opened from a share code), loaded under `path` as a
    // scene file of that path would be; it stands before any file of that path.
    void AddMemoryScene(std::string path, std::string sceneJson) {
        _memoryScenes[std::move(path)] = std::move(sceneJson);
    }
    const std::string* MemoryScene(std::string_view path) const {
        auto it = _memoryScenes.find(path);
        return it == _memoryScenes.end() ? nullptr : &it->second;
    }
    // Kinds of file that another module loads itself (".png" for sprites): by extension.
    using Importer =
        std::function<std::shared_ptr<Asset>(const std::string& fullPath, LoadContext&)>;
    // `readsLater`: the importer also takes a file of a package still on its way, and reads it
    // once it is there (audio clips, read when first played).
    static void RegisterImporter(std::string extension, Importer importer, bool readsLater = false);

    // The packages still on their way to the content folder (see ContentPackages.h).
    bool ReadPackages(std::string& error);
    ContentPackages& packages() { return _packages; }

    void Clear();
    // Drops the cached assets whose path starts with `prefix` ("prefabs/"), so the next Load
    // reads their files again; what was loaded from them stays with its holders. Failures of
    // those paths are forgotten too.
    void Forget(std::string_view prefix);
    // A path that failed to load is not read again, and says nothing more, until its failures
    // are forgotten: one error per bad asset, not one per user. A scene load forgets them.
    void ForgetFailures() { _failed.clear(); }
    bool HasFailed(std::string_view path) const;

private:
    std::string _root;
    mutable std::string _canonicalRoot;  // of _root, found by the first Resolve
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> _cache;
    std::set<std::string, std::less<>> _failed;
    std::vector<std::string> _loading;  // cycle guard
    std::map<std::string, std::string, std::less<>> _memoryScenes;
    ContentPackages _packages;
};

}  // namespace engine
