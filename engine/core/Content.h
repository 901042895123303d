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
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Prefab.h"

namespace engine {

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
