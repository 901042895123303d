/*
 * Turns a content path into a loaded asset and hands the same shared object to later callers until
 * Clear or Forget drops it. Load normalizes the path into a key, checks the cache and then the
 * failures, has Resolve find the file, and passes it to an importer chosen by extension or,
 * failing that, to ContentLoader as JSON. Reading one asset can load others, so a stack of open
 * keys guards against cycles and deep nesting. Importers are shared by all databases; cache,
 * failures and stack belong to one.
 */
#include "engine/core/AssetDatabase.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Content.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
std::map<std::string, AssetDatabase::Importer>& Importers() {
    // A function-local static is built on first use, so an importer can be registered during
    // static initialization of another source file, whatever the order.
    static std::map<std::string, AssetDatabase::Importer> importers;
    return importers;
}
// Extensions whose importers take a file that is still on its way (see ContentPackages).
std::set<std::string>& LateImporters() {
    static std::set<std::string> extensions;
    return extensions;
}
}  // namespace

AssetDatabase::AssetDatabase(std::string contentRoot) : _root(std::move(contentRoot)) {}

// Only joins and tidies the path: an absolute path comes back as given and ".." is not refused.
// Resolve is the one that checks.
std::string AssetDatabase::FullPath(std::string_view relative) const {
    fs::path p(relative);
    if (p.is_absolute() || _root.empty()) return p.string();
    return (fs::path(_root) / p).lexically_normal().string();
}

bool AssetDatabase::Resolve(std::string_view relative, std::string& full,
                            std::string& error) const {
    fs::path p(relative);
    if (relative.empty()) {
        error = "an empty path";
        return false;
    }
    if (relative.find('\0') != std::string_view::npos) {
        error = "a path with a NUL character";
        return false;
    }
    if (_root.empty()) {  // no content folder (tests of single assets): paths as given
        full = p.string();
        return true;
    }
    // On Windows a path can have a drive or a leading separator without being absolute, such as
    // "C:x" or "\x", so all three are tested.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
        error = "'" + std::string(relative) +
                "': an absolute path is refused (content paths are relative to the content folder)";
        return false;
    }
    // Looks at the path before normalizing, so "a/../b" is refused here. Load passes an already
    // normalized key, in which that path has become "b".
    for (const auto& part : p)
        if (part == "..") {
            error = "'" + std::string(relative) +
                    "': '..' is refused (content paths stay inside the content folder)";
            return false;
        }
    fs::path joined = (fs::path(_root) / p).lexically_normal();
    std::string reason;
    if (_canonicalRoot.empty()) {
        // Once: the folder's own path is not looked up again for every asset of a scene.
        std::error_code ec;
        _canonicalRoot = fs::canonical(_root, ec).string();
        if (ec) {
            // Left empty after a failure, so the next call looks the folder up again.
            _canonicalRoot.clear();
            error = "'" + std::string(relative) + "': its folder '" + _root +
                    "' cannot be opened (" + ec.message() + ")";
            return false;
        }
    }
    if (!StaysInsideCanonical(_canonicalRoot, joined.string(), reason)) {
        if (reason == OUTSIDE_THROUGH_LINK)
            reason = "leads outside the content folder through a symbolic link";
        error = "'" + std::string(relative) + "': " + reason;
        return false;
    }
    full = joined.string();
    return true;
}

void AssetDatabase::RegisterImporter(std::string extension, Importer importer, bool readsLater) {
    // Must precede the next line, which moves `extension` away. Extensions include the dot and
    // match by exact case; registering one again replaces its importer.
    if (readsLater) LateImporters().insert(extension);
    Importers()[std::move(extension)] = std::move(importer);
}

bool AssetDatabase::ReadPackages(std::string& error) {
    return _packages.Read(_root, error);
}

// The path is used as the key unchanged, so it must already be in the normalized form with forward
// slashes that Load looks up. OnAfterLoad and OnEnable are not run here. `asset` must not be null.
void AssetDatabase::Add(std::string path, std::shared_ptr<Asset> asset) {
    asset->_path = path;
    _cache[std::move(path)] = std::move(asset);
}

void AssetDatabase::Clear() {
    // OnDisable runs while the cache still holds the asset. Other holders keep theirs alive after
    // the cache lets go.
    for (auto& [p, a] : _cache) a->OnDisable();
    _cache.clear();
    _failed.clear();
}

bool AssetDatabase::HasFailed(std::string_view path) const {
    // The same normalization as in Load, so "a//b.json" finds the failure recorded for "a/b.json".
    return _failed.contains(fs::path(path).lexically_normal().generic_string());
}

void AssetDatabase::Forget(std::string_view prefix) {
    // The set is sorted, so the paths sharing a prefix lie side by side from lower_bound on, and
    // the loop can stop at the first that differs.
    for (auto it = _failed.lower_bound(prefix); it != _failed.end() && it->starts_with(prefix);)
        it = _failed.erase(it);
    for (auto it = _cache.begin(); it != _cache.end();) {
        if (std::string_view(it->first).substr(0, prefix.size()) != prefix) {
            ++it;
            continue;
        }
        it->second->OnDisable();
        it = _cache.erase(it);
    }
}

std::shared_ptr<Asset> AssetDatabase::Load(std::string_view path,
                                           std::vector<std::string>* errors) {
    std::string key = fs::path(path).lexically_normal().generic_string();
    if (auto it = _cache.find(key); it != _cache.end()) return it->second;
    if (_failed.contains(key)) return nullptr;  // said once already
    auto fail = [&](const std::string& msg) -> std::shared_ptr<Asset> {
        _failed.insert(key);
        if (errors)
            errors->push_back(msg);
        else
            Debug::EngineLog(LogType::Error, msg);
        return nullptr;
    };
    // If a refers to b and b back to a, the stack holds a and b when a is asked for again, and the
    // load stops here instead of recursing without end.
    if (std::find(_loading.begin(), _loading.end(), key) != _loading.end())
        return fail(key + ": refers to itself through its own references");
    // Each nested asset is read while the one holding it is half read.
    if (_loading.size() >= 32)
        return fail(key + ": assets nested more than 32 deep (a prefab in a prefab in ...)");

    std::string full, refused;
    if (!Resolve(key, full, refused)) return fail(refused);
    std::error_code existsError;
    std::string ext = fs::path(key).extension().string();
    // A missing file is accepted only when its importer reads late and its package is still
    // arriving; either alone is not enough.
    if (!fs::exists(full, existsError) &&
        !(LateImporters().contains(ext) && _packages.Arriving(key)))
        return fail(key + ": no such content file");
    LoadContext ctx(*this, key);
    std::shared_ptr<Asset> asset;
    // Each way out below has to pop this key again, as the parse failure does before it returns; a
    // key left behind would make a later load look like a cycle.
    _loading.push_back(key);

    if (auto imp = Importers().find(ext); imp != Importers().end()) {
        asset = imp->second(full, ctx);
    } else {
        Json j;
        std::string error;
        if (!ContentLoader::ParseFile(full, j, error)) {
            _loading.pop_back();
            return fail(error);
        }
        // ".prefab.json" is 12 characters long, so the size test asks for a name in front of it.
        bool isPrefab = key.size() > 12 && key.ends_with(".prefab.json");
        if (isPrefab) {
            auto prefab = std::make_shared<Prefab>();
            auto root = ContentLoader::ReadObject(j, ctx);
            ContentLoader::RunFixups(ctx);
            // Without a root the prefab stays empty and is turned into a failure further down.
            if (root) prefab->SetRoot(std::move(root));
            prefab->SetObjectCount(std::max<size_t>(ctx.objects, 1));
            asset = prefab;
        } else {
            asset = ContentLoader::ReadAsset(j, ctx);
            ContentLoader::RunFixups(ctx);
        }
    }
    _loading.pop_back();
    ContentLoader::CapErrors(ctx.errors, key);
    // Errors do not mean failure: an asset that was read with some errors is still cached and
    // returned.
    if (errors)
        errors->insert(errors->end(), ctx.errors.begin(), ctx.errors.end());
    else
        for (auto& e : ctx.errors) Debug::EngineLog(LogType::Error, e);
    // Recorded as failed without a further message; the errors gathered in the context have just
    // been passed on.
    if (!asset ||
        (dynamic_cast<Prefab*>(asset.get()) && !static_cast<Prefab*>(asset.get())->HasRoot())) {
        _failed.insert(key);
        return nullptr;
    }
    asset->_path = key;
    if (asset->name().empty()) {
        std::string n = fs::path(key).filename().string();
        // Cuts at the first dot, so "prefabs/coin.prefab.json" is named "coin". A name read from
        // the file is kept.
        asset->SetName(n.substr(0, n.find('.')));
    }
    // Cached before the callbacks, so one that loads this same path gets this object instead of
    // reading the file again.
    _cache[key] = asset;
    asset->OnAfterLoad();
    asset->OnEnable();
    return asset;
}

}  // namespace engine
