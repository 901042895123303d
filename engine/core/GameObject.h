#pragma once
// A scene object: a name, an active switch, a layer, its Transform and its components.
// It owns its components and its children; its scene owns it when it is a root.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

class GameObject final : public Object {
    RONDO_OBJECT(GameObject, Object)
public:
    // A free object in no scene (a template). Use Create to make one in a scene.
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // A new root object in `scene` (default: the active scene).
    static GameObject& Create(std::string name, Scene scene = {});

    Transform& transform() { return *_transform; }
    const Transform& transform() const { return *_transform; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool value);

    int layer() const { return _layer; }
    void SetLayer(int layer);

    // The scene this object belongs to; invalid for templates.
    Scene scene() const { return Scene(_sceneHandle); }
    bool IsInScene() const { return _sceneHandle != 0; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : _transform->children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        GetComponents(out);
        for (Transform* child : _transform->children())
            child->gameObject().GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = _transform; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    Component* GetComponent(const TypeInfo& type) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    // First object with this name among the roots of every loaded scene, or nullptr.
    static GameObject* Find(std::string_view name);

private:
    friend class Engine;
    friend class Transform;
    friend class SceneManager;
    friend class Cloner;
    friend class ContentLoader;
    friend std::unique_ptr<GameObject> detail::TakeFromOwner(GameObject&, Transform*);

    Component& Attach(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy(bool parentActive);
    void SetSceneRecursive(int handle);

    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;  // [0] is the Transform
    std::vector<std::unique_ptr<GameObject>> _ownedChildren;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;  // true only in a loaded scene
    bool _destroyQueued = false;
    int _layer = 0;
    int _sceneHandle = 0;
};

// Queues `object` (a GameObject with its children, or one component) for destruction at the
// end of the frame. Its Refs read none from then on.
void Destroy(Object* object);
// Destroys at once. For tools and tests; game code uses Destroy.
void DestroyImmediate(Object* object);

// The component of `clone` that sits where `original` sits in its own tree.
Component& FindCloneOf(const Component& original, GameObject& clone);

// Clones `original` with its children and components; references inside the tree point at the
// clone. The clone goes under `parent`, or into the active scene.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
template <class T>
T& Instantiate(const T& original, Vector3 position, Quaternion rotation,
               Transform* parent = nullptr) {
    const Component& c = original;
    GameObject& clone = Instantiate(c.gameObject(), position, rotation, parent);
    return static_cast<T&>(FindCloneOf(c, clone));
}
template <class T>
T& Instantiate(const T& original, Transform* parent = nullptr) {
    const Component& c = original;
    GameObject& clone = Instantiate(c.gameObject(), parent);
    return static_cast<T&>(FindCloneOf(c, clone));
}

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}
template <class T>
void Component::GetComponents(std::vector<T*>& out) const {
    _gameObject->GetComponents(out);
}
template <class T>
void Component::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    _gameObject->GetComponentsInChildren(out, includeInactive);
}

}  // namespace engine
