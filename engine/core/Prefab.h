#pragma once
// A template object tree loaded from a prefab file; never in a scene, never called.

#include <cstddef>
#include <memory>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"

namespace engine {

class Prefab final : public Asset {
    RONDO_OBJECT(Prefab, Asset)
public:
    Prefab() = default;
    GameObject& root() { return *_root; }
    const GameObject& root() const { return *_root; }
    bool HasRoot() const { return _root != nullptr; }
    void SetRoot(std::unique_ptr<GameObject> root) { _root = std::move(root); }
    // Objects in the template, nested prefab instances included: what one instance costs.
    size_t objectCount() const { return _objectCount; }
    void SetObjectCount(size_t count) { _objectCount = count; }

private:
    std::unique_ptr<GameObject> _root;
    size_t _objectCount = 1;
};

}  // namespace engine
