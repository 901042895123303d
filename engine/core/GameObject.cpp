/*
 * Builds game objects, drives the activation callbacks of their behaviours and passes destruction
 * on to the engine core. An object goes live in two steps: SetSceneRecursive stores the scene
 * handle and registers behaviours for the frame loop, then UpdateActiveInHierarchy works out the
 * active state from parent to child and runs Awake, OnEnable or OnDisable. Attach does the same
 * for a component added later. Start is only queued here; RunPendingStarts calls it before the
 * next fixed step or Update.
 */
#include "engine/core/GameObject.h"

#include "engine/core/EngineInternal.h"
#include "engine/core/Log.h"

namespace engine {

GameObject::GameObject(std::string name) : Object(std::move(name)) {
    // The Transform goes in first, so the destructor, which pops from the back, destroys it after
    // the other components.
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
    auto& e = EngineCore::Current();
    int handle = scene.IsValid() ? scene.handle() : e.activeSceneHandle();
    auto* data = e.FindScene(handle);
    if (!data) {
        // No scene yet: make one so that objects always have a home.
        handle = e.CreateScene("Untitled").handle();
        data = e.FindScene(handle);
    }
    auto go = std::make_unique<GameObject>(std::move(name));
    GameObject& ref = *go;
    // The scene owns the object before any callback runs. The handle comes next, because
    // activation below also requires IsInScene(). In a scene that is not loaded yet the object
    // stays inactive.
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
    if (IsInScene() && Engine::HasCurrent()) EngineCore::Current().RegisterBehaviour(*b);
    if (_activeInHierarchy) {
        // Awake may destroy the component or deactivate the object, so every condition is tested
        // again before OnEnable, `alive` first.
        Ref<Behaviour> alive(b);
        if (!b->_awoken) {
            b->_awoken = true;
            b->Guarded("Awake", [b] { b->Awake(); });
        }
        if (alive && b->_enabled && !b->_enabledCalled && _activeInHierarchy) {
            // Set before the call, so a nested activation pass does not run OnEnable twice.
            b->_enabledCalled = true;
            b->Guarded("OnEnable", [b] { b->OnEnable(); });
            if (!b->_started) EngineCore::Current().QueueStart(*b);
        }
    }
    return c;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (auto& c : _components)
        if (c->GetType().IsA(type)) return c.get();
    return nullptr;
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    _activeSelf = value;
    // A root takes its state from its scene. Under an inactive parent, SetActive(true) gives false
    // && true = false: nothing changes and no callback runs.
    bool parentActive = _transform->parent()
                            ? _transform->parent()->gameObject().activeInHierarchy()
                            : detail::SceneLive(_sceneHandle);
    UpdateActiveInHierarchy(parentActive);
}

void GameObject::SetLayer(int layer) {
    if (_layer == layer) return;
    _layer = layer;
    if (IsInScene() && Engine::HasCurrent()) EngineCore::Current().NotifyLayerChanged(*this);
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
                // Awake runs once, on the first activation, even for a disabled behaviour; only
                // OnEnable looks at _enabled.
                if (!b->_awoken) {
                    b->_awoken = true;
                    b->Guarded("Awake", [b] { b->Awake(); });
                }
                if (alive && _activeInHierarchy && b->_enabled && !b->_enabledCalled) {
                    b->_enabledCalled = true;
                    b->Guarded("OnEnable", [b] { b->OnEnable(); });
                    if (!b->_started) EngineCore::Current().QueueStart(*b);
                }
            } else if (b->_enabledCalled) {
                b->_enabledCalled = false;
                b->Guarded("OnDisable", [b] { b->OnDisable(); });
                if (Engine::HasCurrent()) EngineCore::Current().StopRoutines(*b);
            } else if (Engine::HasCurrent()) {
                // No OnEnable was delivered, so no OnDisable is due, but routines still end with
                // the deactivation.
                EngineCore::Current().StopRoutines(*b);
            }
        }
    }
    // A callback above may have destroyed this object.
    if (!self) return;
    // Children see the new state even when this object did not change (a child re-parented).
    auto children = _transform->children();
    for (Transform* c : children) c->gameObject().UpdateActiveInHierarchy(_activeInHierarchy);
}

void GameObject::SetSceneRecursive(int handle) {
    _sceneHandle = handle;
    if (handle != 0 && Engine::HasCurrent()) {
        // Behaviours that already hold a slot keep their place in the update order when the object
        // changes scene.
        for (auto& c : _components)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->_slot < 0)
                EngineCore::Current().RegisterBehaviour(*b);
    }
    for (Transform* c : _transform->children()) c->gameObject().SetSceneRecursive(handle);
}

// Looks at the active roots of loaded scenes only; a child is not found by its name.
GameObject* GameObject::Find(std::string_view name) {
    auto& e = EngineCore::Current();
    for (auto& s : e.scenes()) {
        if (!s->loaded) continue;
        for (auto& r : s->roots)
            if (r->name() == name && r->activeInHierarchy()) return r.get();
    }
    return nullptr;
}

// ---- Destroy ----------------------------------------------------------------------------------

void Destroy(Object* object) {
    if (!object) return;
    if (dynamic_cast<Transform*>(object)) {
        Debug::LogError("Destroying a Transform is not allowed; destroy its GameObject");
        return;
    }
    // The object outlives this call: Frame flushes the queue after OnRender.
    EngineCore::Current().QueueDestroy(*object);
}

void DestroyImmediate(Object* object) {
    if (!object) return;
    EngineCore::Current().DestroyNow(*object);
}

}  // namespace engine
