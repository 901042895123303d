/*
 * Computes world placement by walking up the parent links and moves objects between owners in the
 * hierarchy. Only local position, rotation and scale are stored, so a change to a parent shows in
 * its descendants at the next read. A child is linked twice: by a raw pointer in the parent's
 * _children and by the unique_ptr in the parent object's _ownedChildren, while a root is owned by
 * its scene. SetParent has to keep these links, the scene handle and the active state in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/EngineInternal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Vector3 Transform::position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

Quaternion Transform::rotation() const {
    return _parent ? _parent->rotation() * _localRotation : _localRotation;
}

Vector3 Transform::lossyScale() const {
    // Scales are multiplied per axis and parent rotation is ignored, so under a rotated, unevenly
    // scaled parent this is only an approximation.
    return _parent ? Vector3::Scale(_parent->lossyScale(), _localScale) : _localScale;
}

void Transform::SetPosition(Vector3 world) {
    _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(Quaternion world) {
    // Solves parent * local = world for local. Normalizing keeps rounding errors from building up
    // in the stored quaternion.
    _localRotation = _parent ? (_parent->rotation().Inverse() * world).Normalized() : world;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale, then rotate, then move. With position 1, scale 2 and no rotation on an axis, local 1
    // becomes 1 + 2 * 1 = 3.
    Vector3 p = _localPosition + _localRotation * Vector3::Scale(_localScale, local);
    return _parent ? _parent->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Undoes TransformPoint in reverse order, outermost parent first: with the same numbers, world
    // 3 becomes (3 - 1) / 2 = 1.
    Vector3 p = _parent ? _parent->InverseTransformPoint(world) : world;
    Vector3 r = _localRotation.Inverse() * (p - _localPosition);
    // An axis scaled to 0 has no inverse; its coordinate comes back as 0 instead of infinity or
    // NaN.
    auto inv = [](float s) { return s == 0 ? 0.0f : 1.0f / s; };
    return {r.x * inv(_localScale.x), r.y * inv(_localScale.y), r.z * inv(_localScale.z)};
}

int Transform::GetSiblingIndex() const {
    if (_parent) {
        auto& c = _parent->_children;
        return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
    }
    // Roots have no parent list, so their place is looked up in the scene. The result is 0 when no
    // engine or scene is found.
    if (auto* scene = Engine::HasCurrent()
                          ? EngineCore::Current().FindScene(gameObject()._sceneHandle)
                          : nullptr) {
        for (size_t i = 0; i < scene->roots.size(); ++i)
            if (&scene->roots[i]->transform() == this) return static_cast<int>(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& c = _parent->_children;
    c.erase(std::find(c.begin(), c.end(), this));
    // The index counts positions after the removal. In A B C D, moving A to 2 leaves B C D and
    // gives B C A D. Roots are not reordered.
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform, so an object counts as a child of itself; SetParent relies on that
    // to refuse parenting an object to itself.
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &other) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    // "Body/Sprite" looks for "Body" among the direct children, then for "Sprite" among that
    // child's. The first match in child order is taken with no backtracking, and an empty path
    // gives this transform.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->_children) {
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

namespace detail {
// Takes `go` from whoever owns it: its parent or its scene's roots. Null for a free root.
std::unique_ptr<GameObject> TakeFromOwner(GameObject& go, Transform* parent) {
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) -> std::unique_ptr<GameObject> {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() == &go) {
                auto owned = std::move(*it);
                list.erase(it);
                return owned;
            }
        }
        return nullptr;
    };
    if (parent) {
        auto& pc = parent->_children;
        pc.erase(std::remove(pc.begin(), pc.end(), &go.transform()), pc.end());
        return take(parent->gameObject()._ownedChildren);
    }
    if (!go.IsInScene() || !Engine::HasCurrent()) return nullptr;
    auto* scene = EngineCore::Current().FindScene(go.scene().handle());
    return scene ? take(scene->roots) : nullptr;
}
}  // namespace detail

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    GameObject& go = gameObject();
    // A parent from inside this subtree would close a loop, and the walks up the parent links
    // would never end.
    if (parent && parent->IsChildOf(*this)) {
        Debug::LogError("SetParent: '" + parent->gameObject().name() + "' is inside '" + go.name() +
                        "'");
        return;
    }
    if (!_parent && !go.IsInScene()) {
        Debug::LogError("SetParent: '" + go.name() + "' is a template; instantiate it first");
        return;
    }
    // World values must be read before the links change, as they are computed through the old
    // parent.
    Vector3 wp = position(), ws = lossyScale();
    Quaternion wr = rotation();

    // From here until it is handed to the new owner, this local pointer is what keeps the object
    // alive.
    auto owned = detail::TakeFromOwner(go, _parent);
    _parent = parent;
    int sceneHandle = go._sceneHandle;
    if (parent) {
        parent->_children.push_back(this);
        parent->gameObject()._ownedChildren.push_back(std::move(owned));
        sceneHandle = parent->gameObject()._sceneHandle;
    } else {
        auto& e = EngineCore::Current();
        // An object whose own scene is no longer live becomes a root of the active scene.
        if (!detail::SceneLive(sceneHandle)) sceneHandle = e.activeSceneHandle();
        if (auto* s = e.FindScene(sceneHandle)) s->roots.push_back(std::move(owned));
    }
    if (sceneHandle != go._sceneHandle) go.SetSceneRecursive(sceneHandle);

    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        // World scale 6 under a parent of scale 2 gives local 3. Under a parent scale of 0 the
        // world value is stored as it is.
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        _localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    bool parentActive =
        parent ? parent->gameObject().activeInHierarchy() : detail::SceneLive(sceneHandle);
    // Done last, when owner, scene and placement are already settled.
    go.UpdateActiveInHierarchy(parentActive);
}

}  // namespace engine
