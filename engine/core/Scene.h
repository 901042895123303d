#pragma once
// A handle to a scene. Cheap to copy; stays comparable after the scene is unloaded, when it
// reads as not loaded.

#include <string>
#include <vector>

namespace engine {

class GameObject;

namespace detail {
// True while the scene with this handle exists and is loaded.
bool SceneLive(int handle);
}  // namespace detail

class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : _handle(handle) {}

    bool IsValid() const;
    bool isLoaded() const;
    const std::string& name() const;
    const std::string& path() const;
    // Position in the build list, or -1 for a scene made at run time.
    int buildIndex() const;
    int rootCount() const;
    void GetRootGameObjects(std::vector<GameObject*>& out) const;
    int handle() const { return _handle; }

    bool operator==(const Scene& o) const { return _handle == o._handle; }
    bool operator!=(const Scene& o) const { return _handle != o._handle; }

private:
    int _handle = 0;
};

}  // namespace engine
