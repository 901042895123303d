#pragma once
// The state of one content file being read (see Content.h for the file formats).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class AssetDatabase;
class Object;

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

}  // namespace engine
