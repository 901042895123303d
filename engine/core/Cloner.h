#pragma once
// Engine-internal: copies object trees for Instantiate and prefab instances.

#include <memory>

#include "engine/core/GameObject.h"

namespace engine {

class Cloner {
public:
    // A detached copy of `src` (no scene); `map` records original -> copy for every object.
    static std::unique_ptr<GameObject> CloneTree(const GameObject& src, RefRemap& map);
    // Points every reference field of the tree that names an original at its copy.
    static void Rewire(GameObject& go, const RefRemap& map);
    // Tells every copied component it is attached.
    static void Attached(GameObject& go);
    // Puts a detached tree under `parent` or into the active scene and activates it.
    static GameObject& Place(std::unique_ptr<GameObject> clone, Transform* parent);
};

}  // namespace engine
