#pragma once
// Loading content: scenes, prefabs and assets from JSON under the content folder.
//
// Scene file:  {"objects": [ OBJECT, ... ]}
// Prefab file: OBJECT
// Asset file:  {"type": "RhythmConfig", FIELD: VALUE, ...}
// OBJECT:      {"id": 7, "name": "Block", "active": true, "layer": "Block",
//               "position": [x, y], "rotation": zDegrees, "scale": [x, y],
//               "components": [{"type": "RotatableBlock", "id": 8, "enabled": true, FIELD: VALUE}],
//               "children": [ OBJECT, ... ]}
//          or  {"prefab": "prefabs/Block.prefab.json", "id": 9, "name": ..., "position": ...,
//               "override": {"RotatableBlock": {FIELD: VALUE}, "Child/Path:SpriteRenderer": {...}}}
// References: {"ref": 8} to an object or component of the same file (an object id where a
// component is wanted means that object's component of the type); assets by path string.
// Every error names the file, the object and the field; unknown fields are errors.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

namespace engine {

class AssetDatabase;

// What one file can build: objects, its prefab instances expanded (thirty prefabs that each
// hold two of the next would otherwise make 2^30), and the errors a message shows.
constexpr size_t MAX_OBJECTS_PER_FILE = 10000;
constexpr size_t MAX_ERRORS_SHOWN = 20;

// The state of one file being read: where we are, the local ids, and the errors so far.
class LoadContext {
public:
    LoadContext(AssetDatabase& assets, std::string file) : assets(assets), file(std::move(file)) {}

    AssetDatabase& assets;
    std::string file;
    std::string objectName;
    std::string fieldName;
    std::vector<std::string> errors;
    size_t objects = 0;  // built so far, prefab instances expanded
    std::unordered_map<int64_t, Object*> locals;
    std::vector<std::function<void()>> fixups;  // reference assignments after all objects exist

    void Error(const std::string& message);
    // "file: object 'name', field 'f': " for the current place.
    std::string Where() const;
};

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
    static void RegisterImporter(std::string extension, Importer importer);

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
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> _cache;
    std::set<std::string, std::less<>> _failed;
    std::vector<std::string> _loading;  // cycle guard
    std::map<std::string, std::string, std::less<>> _memoryScenes;
};

class ContentLoader {
public:
    // Reads a scene file's objects into `scene` (roots, inactive until the caller activates).
    static bool LoadSceneObjects(AssetDatabase& assets, const std::string& path,
                                 std::vector<std::unique_ptr<GameObject>>& roots,
                                 std::vector<std::string>& errors);
    // One object tree from JSON (used for prefabs and scenes).
    static std::unique_ptr<GameObject> ReadObject(const Json& j, LoadContext& ctx);
    // The steps of ReadObject that reach into objects: a read component joins `go`, a read
    // child joins `parent`.
    static void AttachComponent(GameObject& go, std::unique_ptr<Component> comp, const Json& j,
                                LoadContext& ctx);
    static void AdoptChild(GameObject& parent, std::unique_ptr<GameObject> child);
    // Fills the fields of `target` from the members of `j` except `skip`.
    static void ReadFields(Object& target, const Json& j, LoadContext& ctx,
                           std::initializer_list<std::string_view> skip);
    static std::unique_ptr<Asset> ReadAsset(const Json& j, LoadContext& ctx);
    static void RunFixups(LoadContext& ctx);
    // Keeps the first MAX_ERRORS_SHOWN of a file's errors and puts a count of the rest after
    // them, so no file can flood the log.
    static void CapErrors(std::vector<std::string>& errors, const std::string& file);
    // Parses a file's JSON; false with a message naming the file and line.
    static bool ParseFile(const std::string& fullPath, Json& out, std::string& error);
};

}  // namespace engine
