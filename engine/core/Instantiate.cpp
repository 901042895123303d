/*
 * Copies an object tree and places the copy in a scene or under a parent. The copy is built
 * detached: CloneTree duplicates the objects and records each original with its clone in a
 * RefRemap, Rewire redirects references by that map, and Attached notifies the components. Place
 * then hands the tree to its owner and activates it. Rewiring must wait for the whole map, since a
 * component may refer to an object cloned later, and activation comes last so that Awake never
 * sees references into the original.
 */
#include "engine/core/Cloner.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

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
    // Starts at 1 because the constructor has already made the Transform, whose local values are
    // copied above.
    for (size_t i = 1; i < src._components.size(); ++i) {
        const Component& sc = *src._components[i];
        const TypeInfo& type = sc.GetType();
        auto owned = type.Create<Component>();
        if (!owned) continue;
        Component* dc = owned.get();
        // Only fields listed in the TypeInfo with a copy function are carried over; other members
        // keep their constructed values. References still aim at the original tree until Rewire.
        for (auto& f : type.fields)
            if (f.copy) f.copy(*dc, sc);
        dc->SetName(sc.name());
        dc->_gameObject = dst.get();
        map.Add(&sc, dc);
        // Added without Attach, which would call OnAttached before the references are rewired.
        dst->_components.push_back(std::move(owned));
    }
    for (Transform* child : st._children) {
        auto c = CloneTree(child->gameObject(), map);
        c->transform()._parent = &dt;
        // Two lists are kept in step: the Transform's holds plain pointers for walking the tree,
        // _ownedChildren holds the ownership.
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
    // The Transform is skipped here just as the GameObject constructor gives it no OnAttached
    // call.
    for (size_t i = 1; i < go._components.size(); ++i) go._components[i]->OnAttached();
    for (Transform* child : go.transform()._children) Attached(child->gameObject());
}

GameObject& Cloner::Place(std::unique_ptr<GameObject> clone, Transform* parent) {
    // Moving the unique_ptr hands over ownership but leaves the object at its address, so this
    // reference stays valid.
    GameObject& ref = *clone;
    auto& e = Engine::Current();
    int handle;
    if (parent) {
        ref.transform()._parent = parent;
        parent->_children.push_back(&ref.transform());
        parent->gameObject()._ownedChildren.push_back(std::move(clone));
        // Under a template parent the handle is 0: the clone then joins the template, unregistered
        // and inactive.
        handle = parent->gameObject()._sceneHandle;
    } else {
        handle = e.activeSceneHandle();
        auto* s = e.FindScene(handle);
        if (!s) {
            handle = e.CreateScene("Untitled").handle();
            s = e.FindScene(handle);
            if (!s) __builtin_unreachable();  // the scene just made is always found
        }
        s->roots.push_back(std::move(clone));
    }
    // Scene first, activity second: this registers the behaviours and sets the handle that
    // UpdateActiveInHierarchy tests before it calls Awake and OnEnable.
    ref.SetSceneRecursive(handle);
    bool parentActive =
        parent ? parent->gameObject().activeInHierarchy() : detail::SceneLive(handle);
    ref.UpdateActiveInHierarchy(parentActive);
    return ref;
}

namespace {
std::unique_ptr<GameObject> CloneDetached(const GameObject& original) {
    RefRemap map;
    auto clone = Cloner::CloneTree(original, map);
    Cloner::Rewire(*clone, map);
    Cloner::Attached(*clone);
    // Only the root is renamed: "Enemy" gives "Enemy(Clone)", its children keep their names.
    clone->SetName(original.name() + "(Clone)");
    return clone;
}
}  // namespace

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    auto clone = CloneDetached(original);
    // Keep the template's local placement under the new parent, or its world placement at root.
    return Cloner::Place(std::move(clone), parent);
}

GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    auto clone = CloneDetached(original);
    Transform& t = clone->transform();
    // The caller gives world values, but the clone has no parent link yet, so they are converted
    // to the parent's space by hand. This happens before Place, so Awake already finds the object
    // in position.
    t.SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
    // Undoes the parent's rotation: with the parent and the wanted rotation both at 90 degrees
    // about the same axis, the local rotation is the identity. Normalizing removes rounding drift.
    t.SetLocalRotation(parent ? (parent->rotation().Inverse() * rotation).Normalized() : rotation);
    return Cloner::Place(std::move(clone), parent);
}

Component& FindCloneOf(const Component& original, GameObject& clone) {
    // Components are cloned in order, so the clone's component sits at the same index.
    auto& src = original.gameObject().components();
    for (size_t i = 0; i < src.size(); ++i)
        if (src[i].get() == &original && i < clone.components().size())
            return *clone.components()[i];
    return clone.transform();
}

}  // namespace engine
