/*
 * Destroys objects in two phases: QueueDestroy only records them, and FlushDestroyed later runs
 * DestroyNow on each. DestroyNow disables first, then calls OnDestroy, then frees. The callbacks
 * in between may destroy the same object, so a Ref to it is tested again after them.
 */
#include "engine/core/EngineInternal.h"
#include "engine/core/GameObject.h"

namespace engine {

void Engine::Core::QueueDestroy(Object& o) {
    if (auto* go = dynamic_cast<GameObject*>(&o)) {
        if (go->_destroyQueued) return;
        go->_destroyQueued = true;
    }
    // Held as a Ref because the object may be freed before its turn, for instance with its parent;
    // a component queued twice reads null the second time.
    _destroyQueue.push_back(Ref<Object>(o));
}

void Engine::Core::FlushDestroyed() {
    // Destruction callbacks may queue more; those go in the same pass.
    for (size_t i = 0; i < _destroyQueue.size(); ++i) {
        if (Object* o = _destroyQueue[i].get()) DestroyNow(*o);
    }
    _destroyQueue.clear();
}

namespace {
// Parents hear OnDestroy before their children, and a behaviour that never awoke hears nothing.
void CallDestroyCallbacks(GameObject& go) {
    for (auto& c : go.components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && b->awoken()) b->Guarded("OnDestroy", [b] { b->OnDestroy(); });
    }
    auto children = go.transform().children();
    for (Transform* c : children) CallDestroyCallbacks(c->gameObject());
}
}  // namespace

void Engine::Core::DestroyNow(Object& o) {
    if (auto* go = dynamic_cast<GameObject*>(&o)) {
        Ref<GameObject> alive(go);
        // Disable the tree, tell it, then let it go.
        if (go->activeInHierarchy()) go->UpdateActiveInHierarchy(false);
        if (!alive) return;
        CallDestroyCallbacks(*go);
        if (!alive) return;
        Transform* parent = go->transform().parent();
        auto owned = detail::TakeFromOwner(*go, parent);
        owned.reset();  // frees the tree; Refs read none from here
        return;
    }
    auto* c = dynamic_cast<Component*>(&o);
    // A Transform is not removed alone; it goes with its GameObject.
    if (!c || dynamic_cast<Transform*>(c)) return;
    GameObject& go = c->gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        Ref<Behaviour> alive(b);
        if (b->_enabledCalled) {
            // Cleared before the call, so a nested destroy from OnDisable does not call it again.
            b->_enabledCalled = false;
            b->Guarded("OnDisable", [b] { b->OnDisable(); });
        }
        if (alive && b->_awoken) b->Guarded("OnDestroy", [b] { b->OnDestroy(); });
        if (!alive) return;
    }
    auto& list = go._components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            // Moved out first, so the component's destructor runs after its entry has left the
            // list.
            auto owned = std::move(*it);
            list.erase(it);
            break;
        }
    }
}

}  // namespace engine
