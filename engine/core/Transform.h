#pragma once
// Position, rotation and scale of a GameObject, relative to its parent.

#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class GameObject;
class Transform;
namespace detail {
std::unique_ptr<GameObject> TakeFromOwner(GameObject& go, Transform* parent);
}

class Transform final : public Component {
    RONDO_OBJECT(Transform, Component)
public:
    Transform() = default;

    Vector3 localPosition() const { return _localPosition; }
    Quaternion localRotation() const { return _localRotation; }
    Vector3 localScale() const { return _localScale; }
    void SetLocalPosition(Vector3 p) { _localPosition = p; }
    void SetLocalRotation(Quaternion q) { _localRotation = q; }
    void SetLocalScale(Vector3 s) { _localScale = s; }
    Vector3 localEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { _localRotation = Quaternion::Euler(e); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetPosition(Vector3 world);
    void SetRotation(Quaternion world);
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }

    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }

    // Local point of this transform -> world, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }

    Transform* parent() const { return _parent; }
    // Moves this object under `parent` (nullptr: a root of its scene). With
    // worldPositionStays the world position, rotation and scale are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform& GetChild(int index) const { return *_children[static_cast<size_t>(index)]; }
    const std::vector<Transform*>& children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const Transform& other) const;
    Transform& root();
    // Descendant by path of names ("Body/Sprite"), or nullptr.
    Transform* Find(std::string_view path) const;

private:
    friend class GameObject;
    friend class Engine;
    friend class Cloner;
    friend class ContentLoader;
    friend std::unique_ptr<GameObject> detail::TakeFromOwner(GameObject&, Transform*);
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::one();
    Transform* _parent = nullptr;       // owner-managed links; never kept by the game
    std::vector<Transform*> _children;  // in order
};

}  // namespace engine
