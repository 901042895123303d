#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Cloner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

// ---- Component / Behaviour ----------------------------------------------------------------

Component::~Component() = default;

Transform& Component::transform() const { return _gameObject->transform(); }

Behaviour::~Behaviour() {
    if (_slot >= 0 && Engine::HasCurrent()) Engine::Current().UnregisterBehaviour(*this);
}

void Behaviour::Reflect(TypeBuilder& t) {
    FieldInfo enabled;
    enabled.name = "enabled";
    enabled.read = [](Object& o, const Json& j, LoadContext& ctx) {
        bool v = true;
        FieldTraits<bool>::Read(v, j, ctx);
        static_cast<Behaviour&>(o)._enabled = v;
    };
    enabled.copy = [](Object& dst, const Object& src) {
        static_cast<Behaviour&>(dst)._enabled = static_cast<const Behaviour&>(src)._enabled;
    };
    t.Custom(std::move(enabled));
    t.Operation("SetEnabled", &Behaviour::SetEnabled);
}

bool Behaviour::isActiveAndEnabled() const {
    return _enabled && HasGameObject() && gameObject().activeInHierarchy();
}

void Behaviour::SetEnabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    if (!HasGameObject() || !gameObject().activeInHierarchy()) return;
    if (value && !_enabledCalled) {
        _enabledCalled = true;
        OnEnable();
        if (!_started) Engine::Current().QueueStart(*this);
    } else if (!value && _enabledCalled) {
        _enabledCalled = false;
        OnDisable();
    }
}

void Behaviour::CallbackThrew(const char* callback, const char* what) {
    std::string who = "'" + (HasGameObject() ? gameObject().name() : std::string("?")) + "' (" + TypeName() + ")";
    Debug::EngineLog(LogType::Exception, std::string("Exception in ") + callback + " of " + who + ": " + what);
    if (++_exceptions != MAX_EXCEPTIONS) return;
    Debug::EngineLog(LogType::Error, who + " is disabled: its callbacks threw " + std::to_string(MAX_EXCEPTIONS) + " times");
    try {
        SetEnabled(false);
    } catch (...) {
        // OnDisable threw as well; the behaviour is off all the same.
        _enabled = false;
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) { return Engine::Current().StartRoutine(*this, std::move(routine)); }
void Behaviour::StopRoutine(const RoutineHandle& handle) { Engine::Current().StopRoutine(handle); }
void Behaviour::StopAllRoutines() { Engine::Current().StopRoutines(*this); }

// ---- Transform ----------------------------------------------------------------------------

Vector3 Transform::position() const { return _parent ? _parent->TransformPoint(_localPosition) : _localPosition; }

Quaternion Transform::rotation() const { return _parent ? _parent->rotation() * _localRotation : _localRotation; }

Vector3 Transform::lossyScale() const {
    return _parent ? Vector3::Scale(_parent->lossyScale(), _localScale) : _localScale;
}

void Transform::SetPosition(Vector3 world) {
    _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(Quaternion world) {
    _localRotation = _parent ? (_parent->rotation().Inverse() * world).Normalized() : world;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = _localPosition + _localRotation * Vector3::Scale(_localScale, local);
    return _parent ? _parent->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = _parent ? _parent->InverseTransformPoint(world) : world;
    Vector3 r = _localRotation.Inverse() * (p - _localPosition);
    auto inv = [](float s) { return s == 0 ? 0.0f : 1.0f / s; };
    return {r.x * inv(_localScale.x), r.y * inv(_localScale.y), r.z * inv(_localScale.z)};
}

int Transform::GetSiblingIndex() const {
    if (_parent) {
        auto& c = _parent->_children;
        return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
    }
    if (auto* scene = Engine::HasCurrent() ? Engine::Current().FindScene(gameObject()._sceneHandle) : nullptr) {
        for (size_t i = 0; i < scene->roots.size(); ++i)
            if (&scene->roots[i]->transform() == this) return static_cast<int>(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& c = _parent->_children;
    c.erase(std::find(c.begin(), c.end(), this));
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
}

bool Transform::IsChildOf(const Transform& other) const {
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
    auto* scene = Engine::Current().FindScene(go.scene().handle());
    return scene ? take(scene->roots) : nullptr;
}
}  // namespace detail

namespace {
bool SceneLive(int handle) {
    if (handle == 0 || !Engine::HasCurrent()) return false;
    auto* s = Engine::Current().FindScene(handle);
    return s && s->loaded;
}
}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    GameObject& go = gameObject();
    if (parent && parent->IsChildOf(*this)) {
        Debug::LogError("SetParent: '" + parent->gameObject().name() + "' is inside '" + go.name() + "'");
        return;
    }
    if (!_parent && !go.IsInScene()) {
        Debug::LogError("SetParent: '" + go.name() + "' is a template; instantiate it first");
        return;
    }
    Vector3 wp = position(), ws = lossyScale();
    Quaternion wr = rotation();

    auto owned = detail::TakeFromOwner(go, _parent);
    _parent = parent;
    int sceneHandle = go._sceneHandle;
    if (parent) {
        parent->_children.push_back(this);
        parent->gameObject()._ownedChildren.push_back(std::move(owned));
        sceneHandle = parent->gameObject()._sceneHandle;
    } else {
        auto& e = Engine::Current();
        if (!SceneLive(sceneHandle)) sceneHandle = e.activeSceneHandle();
        if (auto* s = e.FindScene(sceneHandle)) s->roots.push_back(std::move(owned));
    }
    if (sceneHandle != go._sceneHandle) go.SetSceneRecursive(sceneHandle);

    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        _localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    bool parentActive = parent ? parent->gameObject().activeInHierarchy() : SceneLive(sceneHandle);
    go.UpdateActiveInHierarchy(parentActive);
}

// ---- GameObject ---------------------------------------------------------------------------

GameObject::GameObject(std::string name) : Object(std::move(name)) {
    auto t = std::make_unique<Transform>();
    _transform = t.get();
    t->_gameObject = this;
    _components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components in reverse order of creation.
    _ownedChildren.clear();
    while (!_components.empty()) _components.pop_back();
}

GameObject& GameObject::Create(std::string name, Scene scene) {
    auto& e = Engine::Current();
    int handle = scene.IsValid() ? scene.handle() : e.activeSceneHandle();
    auto* data = e.FindScene(handle);
    if (!data) {
        // No scene yet: make one so that objects always have a home.
        handle = e.CreateScene("Untitled").handle();
        data = e.FindScene(handle);
    }
    auto go = std::make_unique<GameObject>(std::move(name));
    GameObject& ref = *go;
    data->roots.push_back(std::move(go));
    ref.SetSceneRecursive(handle);
    ref.UpdateActiveInHierarchy(data->loaded);
    return ref;
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._gameObject = this;
    _components.push_back(std::move(component));
    c.OnAttached();
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!b) return c;
    if (IsInScene() && Engine::HasCurrent()) Engine::Current().RegisterBehaviour(*b);
    if (_activeInHierarchy) {
        Ref<Behaviour> alive(b);
        if (!b->_awoken) {
            b->_awoken = true;
            b->Guarded("Awake", [b] { b->Awake(); });
        }
        if (alive && b->_enabled && !b->_enabledCalled && _activeInHierarchy) {
            b->_enabledCalled = true;
            b->Guarded("OnEnable", [b] { b->OnEnable(); });
            if (!b->_started) Engine::Current().QueueStart(*b);
        }
    }
    return c;
}

Component& GameObject::AddComponent(const TypeInfo& type) {
    auto obj = type.create ? type.create() : nullptr;
    auto* comp = dynamic_cast<Component*>(obj.get());
    if (!comp) {
        Debug::LogError("AddComponent: '" + type.name + "' is not a component type");
        return *_transform;
    }
    obj.release();
    return Attach(std::unique_ptr<Component>(comp));
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (auto& c : _components)
        if (c->GetType().IsA(type)) return c.get();
    return nullptr;
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    _activeSelf = value;
    bool parentActive = _transform->parent() ? _transform->parent()->gameObject().activeInHierarchy()
                                             : SceneLive(_sceneHandle);
    UpdateActiveInHierarchy(parentActive);
}

void GameObject::SetLayer(int layer) {
    if (_layer == layer) return;
    _layer = layer;
    if (IsInScene() && Engine::HasCurrent()) Engine::Current().NotifyLayerChanged(*this);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && _activeSelf && IsInScene();
    Ref<GameObject> self(this);
    if (now != _activeInHierarchy) {
        _activeInHierarchy = now;
        // Components may add components from their callbacks: walk by index.
        for (size_t i = 0; i < _components.size() && self; ++i) {
            auto* b = dynamic_cast<Behaviour*>(_components[i].get());
            if (!b) continue;
            Ref<Behaviour> alive(b);
            if (now) {
                if (!b->_awoken) {
                    b->_awoken = true;
                    b->Guarded("Awake", [b] { b->Awake(); });
                }
                if (alive && _activeInHierarchy && b->_enabled && !b->_enabledCalled) {
                    b->_enabledCalled = true;
                    b->Guarded("OnEnable", [b] { b->OnEnable(); });
                    if (!b->_started) Engine::Current().QueueStart(*b);
                }
            } else if (b->_enabledCalled) {
                b->_enabledCalled = false;
                b->Guarded("OnDisable", [b] { b->OnDisable(); });
                if (Engine::HasCurrent()) Engine::Current().StopRoutines(*b);
            } else if (Engine::HasCurrent()) {
                Engine::Current().StopRoutines(*b);
            }
        }
    }
    if (!self) return;
    // Children see the new state even when this object did not change (a child re-parented).
    auto children = _transform->children();
    for (Transform* c : children) c->gameObject().UpdateActiveInHierarchy(_activeInHierarchy);
}

void GameObject::SetSceneRecursive(int handle) {
    _sceneHandle = handle;
    if (handle != 0 && Engine::HasCurrent()) {
        for (auto& c : _components)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->_slot < 0) Engine::Current().RegisterBehaviour(*b);
    }
    for (Transform* c : _transform->children()) c->gameObject().SetSceneRecursive(handle);
}

bool GameObject::CallOperation(std::string_view name, const OperationArg& arg) {
    if (name == "SetActive") {
        SetActive(std::holds_alternative<bool>(arg) ? std::get<bool>(arg) : true);
        return true;
    }
    for (size_t i = 0; i < _components.size(); ++i) {
        Component& c = *_components[i];
        if (auto* op = c.GetType().FindOperation(name)) {
            op->call(c, arg);
            return true;
        }
    }
    return false;
}

GameObject* GameObject::Find(std::string_view name) {
    auto& e = Engine::Current();
    for (auto& s : e.scenes()) {
        if (!s->loaded) continue;
        for (auto& r : s->roots)
            if (r->name() == name && r->activeInHierarchy()) return r.get();
    }
    return nullptr;
}

// ---- Destroy / Instantiate ------------------------------------------------------------------

void Destroy(Object* object) {
    if (!object) return;
    if (dynamic_cast<Transform*>(object)) {
        Debug::LogError("Destroying a Transform is not allowed; destroy its GameObject");
        return;
    }
    Engine::Current().QueueDestroy(*object);
}

void DestroyImmediate(Object* object) {
    if (!object) return;
    Engine::Current().DestroyNow(*object);
}

std::unique_ptr<GameObject> Cloner::CloneTree(const GameObject& src, RefRemap& map) {
        auto dst = std::make_unique<GameObject>(src.name());
        dst->_activeSelf = src._activeSelf;
        dst->_layer = src._layer;
        const Transform& st = src.transform();
        Transform& dt = dst->transform();
        dt._localPosition = st._localPosition;
        dt._localRotation = st._localRotation;
        dt._localScale = st._localScale;
        map.Add(&src, dst.get());
        map.Add(&st, &dt);
        for (size_t i = 1; i < src._components.size(); ++i) {
            const Component& sc = *src._components[i];
            const TypeInfo& type = sc.GetType();
            if (!type.create) continue;
            auto obj = type.create();
            auto* dc = static_cast<Component*>(obj.release());
            std::unique_ptr<Component> owned(dc);
            for (auto& f : type.fields)
                if (f.copy) f.copy(*dc, sc);
            dc->SetName(sc.name());
            dc->_gameObject = dst.get();
            map.Add(&sc, dc);
            dst->_components.push_back(std::move(owned));
        }
        for (Transform* child : st._children) {
            auto c = CloneTree(child->gameObject(), map);
            c->transform()._parent = &dt;
            dt._children.push_back(&c->transform());
            dst->_ownedChildren.push_back(std::move(c));
        }
        return dst;
}

void Cloner::Rewire(GameObject& go, const RefRemap& map) {
        for (auto& c : go._components) {
            for (auto& f : c->GetType().fields)
                if (f.remap) f.remap(*c, map);
        }
        for (Transform* child : go.transform()._children) Rewire(child->gameObject(), map);
}

void Cloner::Attached(GameObject& go) {
        for (size_t i = 1; i < go._components.size(); ++i) go._components[i]->OnAttached();
        for (Transform* child : go.transform()._children) Attached(child->gameObject());
}

GameObject& Cloner::Place(std::unique_ptr<GameObject> clone, Transform* parent) {
        GameObject& ref = *clone;
        auto& e = Engine::Current();
        int handle;
        if (parent) {
            ref.transform()._parent = parent;
            parent->_children.push_back(&ref.transform());
            parent->gameObject()._ownedChildren.push_back(std::move(clone));
            handle = parent->gameObject()._sceneHandle;
        } else {
            handle = e.activeSceneHandle();
            auto* s = e.FindScene(handle);
            if (!s) {
                handle = e.CreateScene("Untitled").handle();
                s = e.FindScene(handle);
            }
            s->roots.push_back(std::move(clone));
        }
        ref.SetSceneRecursive(handle);
        bool parentActive = parent ? parent->gameObject().activeInHierarchy() : SceneLive(handle);
        ref.UpdateActiveInHierarchy(parentActive);
        return ref;
}

namespace {
std::unique_ptr<GameObject> CloneDetached(const GameObject& original) {
    RefRemap map;
    auto clone = Cloner::CloneTree(original, map);
    Cloner::Rewire(*clone, map);
    Cloner::Attached(*clone);
    clone->SetName(original.name() + "(Clone)");
    return clone;
}
}  // namespace

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    auto clone = CloneDetached(original);
    // Keep the template's local placement under the new parent, or its world placement at root.
    return Cloner::Place(std::move(clone), parent);
}

GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    auto clone = CloneDetached(original);
    Transform& t = clone->transform();
    t.SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
    t.SetLocalRotation(parent ? (parent->rotation().Inverse() * rotation).Normalized() : rotation);
    return Cloner::Place(std::move(clone), parent);
}

Component& FindCloneOf(const Component& original, GameObject& clone) {
    // Components are cloned in order, so the clone's component sits at the same index.
    auto& src = original.gameObject().components();
    for (size_t i = 0; i < src.size(); ++i)
        if (src[i].get() == &original && i < clone.components().size()) return *clone.components()[i];
    return clone.transform();
}

}  // namespace engine
