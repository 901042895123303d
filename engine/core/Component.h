#pragma once
// A part attached to a GameObject. The GameObject owns it; everything else holds a Ref.

#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
    RONDO_OBJECT(Component, Object)
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    bool HasGameObject() const { return _gameObject != nullptr; }

    // Shortcuts to the owner's lookups.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

protected:
    // Engine hooks for components that are not behaviours (Transform) and for engine
    // facilities that need to see every attach and detach.
    virtual void OnAttached() {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Cloner;
    friend class ContentLoader;
    GameObject* _gameObject = nullptr;
};

}  // namespace engine
