/*
 * Turns parsed JSON into live objects, components and assets, and binds and fires the events
 * authored in that JSON. A scene load walks its entries depth first: ReadObject builds one object
 * and comes back to itself through ReadChildren. One LoadContext travels along the walk and
 * collects the error messages, the map from ids to objects, the object count and the fixups.
 * References to objects are queued as fixups, because a target may stand later in the file, and
 * RunFixups resolves them once the objects exist. Bad input mostly adds a message and skips a
 * small piece, so one load can report many errors.
 */
#include "engine/core/Content.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Cloner.h"
#include "engine/core/ContentEvent.h"
#include "engine/core/Engine.h"
#include "engine/core/InputFile.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Keys of an object entry that are not component fields.
constexpr std::string_view OBJECT_KEYS[] = {"id",       "name",     "active",  "layer",
                                            "position", "rotation", "scale",   "components",
                                            "children", "prefab",   "override"};
}  // namespace

// ---- references -------------------------------------------------------------------------------

Object* ResolveRefTarget(Object* found, const TypeInfo* wanted) {
    // With no wanted type anything found is accepted, and a null `found` goes back as null.
    if (!found || !wanted) return found;
    if (found->GetType().IsA(*wanted)) return found;
    // The type does not match directly, so the search moves to the game object: the one found, or
    // the owner of the component found. An id of one component can therefore satisfy a field that
    // wants another component of the same object.
    GameObject* go = dynamic_cast<GameObject*>(found);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(found)) go = &c->gameObject();
    }
    if (!go) return nullptr;
    // A game object is not among its own components, so this case is answered before GetComponent.
    if (wanted == &GameObject::StaticType()) return go;
    return go->GetComponent(*wanted);
}

// Hands the referenced object to `assign`: at once for null, through a queued fixup for a real
// reference. When the reference cannot be resolved, `assign` is not called and the field keeps
// what it had. Whatever `assign` captures by reference must still be alive at the same address
// when RunFixups runs.
void ReadObjectRef(const Json& j, LoadContext& ctx, const TypeInfo* wanted,
                   std::function<void(Object*)> assign) {
    if (j.is_null()) {
        assign(nullptr);
        return;
    }
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_number_integer()) {
        return ctx.Error("expected {\"ref\": id} or null, got " + JsonExcerpt(j));
    }
    int64_t id = j["ref"].get<int64_t>();
    std::string child =
        j.contains("child") && j["child"].is_string() ? j["child"].get<std::string>() : "";
    // The context moves on to other objects and fields before the fixup runs, so the place for its
    // messages is taken down now. The context itself is captured by pointer and has to outlive the
    // fixup.
    std::string where = ctx.Where();
    LoadContext* c = &ctx;
    ctx.fixups.push_back([c, id, child, wanted, where, assign = std::move(assign)] {
        auto it = c->locals.find(id);
        if (it == c->locals.end()) {
            c->errors.push_back(where + ": no object or component with id " + std::to_string(id) +
                                " in this file");
            return;
        }
        Object* found = it->second;
        // The child path is followed from a game object, so an id that names a component fails
        // here as well, with the same message.
        if (!child.empty()) {
            auto* go = dynamic_cast<GameObject*>(found);
            Transform* t = go ? go->transform().Find(child) : nullptr;
            if (!t) {
                c->errors.push_back(where + ": object " + std::to_string(id) + " has no child '" +
                                    child + "'");
                return;
            }
            found = &t->gameObject();
        }
        Object* target = ResolveRefTarget(found, wanted);
        if (!target) {
            c->errors.push_back(where + ": object " + std::to_string(id) + " is not and has no " +
                                (wanted ? wanted->name : std::string("object")));
            return;
        }
        assign(target);
    });
}

std::shared_ptr<Asset> LoadAssetForField(const Json& j, LoadContext& ctx, const TypeInfo* wanted) {
    if (!j.is_string()) {
        ctx.Error("expected an asset path, got " + JsonExcerpt(j));
        return nullptr;
    }
    std::vector<std::string> errors;
    auto asset = ctx.assets.Load(j.get<std::string>(), &errors);
    // The database's messages get the place of the referring field put in front. They are copied
    // whether or not an asset came back.
    for (auto& e : errors) ctx.errors.push_back(ctx.Where() + ": " + e);
    if (asset && wanted && !asset->GetType().IsA(*wanted)) {
        ctx.Error("asset '" + j.get<std::string>() + "' is a " + asset->GetType().name +
                  ", not a " + wanted->name);
        return nullptr;
    }
    return asset;
}

// ---- ContentLoader
// -------------------------------------------------------------------------------

bool ContentLoader::ParseFile(const std::string& fullPath, Json& out, std::string& error) {
    std::string text;
    if (!ReadInputFile(fullPath, text, error)) return false;
    if (!ParseJsonText(text, out, error)) {
        // The parser's message does not carry the path, while the one from ReadInputFile is passed
        // on as it is.
        error = fullPath + ": " + error;
        return false;
    }
    return true;
}

void ContentLoader::CapErrors(std::vector<std::string>& errors, const std::string& file) {
    // The + 1 spares a list that is one over the limit, where a summary line would merely replace
    // the single message it hides. Were the limit 10, then 11 errors would stay as they are, and
    // 12 would become the first 10 plus a line counting 2 more.
    if (errors.size() <= MAX_ERRORS_SHOWN + 1) return;
    const size_t more = errors.size() - MAX_ERRORS_SHOWN;
    errors.resize(MAX_ERRORS_SHOWN);
    errors.push_back(file + ": " + std::to_string(more) + " more errors are not shown");
}

void ContentLoader::RunFixups(LoadContext& ctx) {
    // The size is read again on each turn, so a fixup appended during the loop runs in the same
    // pass.
    for (size_t i = 0; i < ctx.fixups.size(); ++i) ctx.fixups[i]();
    ctx.fixups.clear();
}

// Looks each key up among the reflected fields of the target's type and lets the field read its
// own value. An unknown key or a failed value costs that one field and the rest are still read.
// Keys the caller has handled itself belong in `skip`, or they would be looked up here and could
// be reported as unknown.
void ContentLoader::ReadFields(Object& target, const Json& j, LoadContext& ctx,
                               std::initializer_list<std::string_view> skip) {
    const TypeInfo& type = target.GetType();
    for (auto& [key, value] : j.items()) {
        if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
        ctx.fieldName = type.name + "." + key;
        const FieldInfo* f = type.FindField(key);
        if (!f) {
            ctx.Error("unknown field");
            continue;
        }
        // The JSON library throws when a value is converted to a type it does not have. Caught
        // here, that becomes an error of this field instead of ending the load.
        try {
            f->read(target, value, ctx);
        } catch (const std::exception& e) {
            ctx.Error(e.what());
        }
    }
    ctx.fieldName.clear();
}

// Object references in the fields are still queued when this returns, and they write into the
// asset. It has to stay alive until the caller has run the fixups.
std::unique_ptr<Asset> ContentLoader::ReadAsset(const Json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        ctx.Error("an asset file needs {\"type\": \"TypeName\", ...}");
        return nullptr;
    }
    std::string typeName = j["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type || !type->create) {
        ctx.fieldName = "type";
        ctx.Error("unknown asset type '" + typeName + "'");
        ctx.fieldName.clear();
        return nullptr;
    }
    // A registered type that can be created may still be no asset, a component for instance, so
    // this case gets a message of its own.
    std::unique_ptr<Asset> owned = type->Create<Asset>();
    if (!owned) {
        ctx.fieldName = "type";
        ctx.Error("'" + typeName + "' is not an asset type");
        ctx.fieldName.clear();
        return nullptr;
    }
    Asset* asset = owned.get();
    ctx.objectName = typeName;
    if (j.contains("id") && j["id"].is_number_integer()) ctx.locals[j["id"].get<int64_t>()] = asset;
    if (j.contains("name") && j["name"].is_string()) asset->SetName(j["name"].get<std::string>());
    ReadFields(*asset, j, ctx, {"type", "id", "name"});
    return owned;
}

namespace {

// Positions and scales beyond this are surely slips; multiplied down a hierarchy they would
// leave the range of a float.
constexpr float MAX_WORLD = 1e6f;
// Written with <= so that a NaN coordinate fails the test too; the limits themselves pass.
bool WithinWorld(const Vector3& v) {
    return std::abs(v.x) <= MAX_WORLD && std::abs(v.y) <= MAX_WORLD && std::abs(v.z) <= MAX_WORLD;
}

// Touches only what the entry has keys for, so an instance of a prefab keeps the prefab's values
// for the rest. It serves object entries as well as "GameObject" overrides.
void ReadTransform(GameObject& go, const Json& j, LoadContext& ctx) {
    Transform& t = go.transform();
    if (j.contains("position")) {
        ctx.fieldName = "position";
        // Reading starts from the present position, so whatever the reader leaves unwritten keeps
        // its value.
        Vector3 p = t.localPosition();
        FieldTraits<Vector3>::Read(p, j["position"], ctx);
        if (WithinWorld(p))
            t.SetLocalPosition(p);
        else
            ctx.Error("expected coordinates from -1000000 to 1000000");
    }
    if (j.contains("rotation")) {
        ctx.fieldName = "rotation";
        Quaternion q = t.localRotation();
        FieldTraits<Quaternion>::Read(q, j["rotation"], ctx);
        t.SetLocalRotation(q);
    }
    if (j.contains("scale")) {
        ctx.fieldName = "scale";
        auto& s = j["scale"];
        Vector3 v = t.localScale();
        // A single number scales x and y and puts z at 1: 2 gives (2, 2, 1).
        if (s.is_number()) {
            float f = 1;
            FieldTraits<float>::Read(f, s, ctx);
            v = {f, f, 1};
        } else {
            FieldTraits<Vector3>::Read(v, s, ctx);
            // Two numbers also put z at 1, whatever the object had before: [2, 3] gives (2, 3, 1).
            if (s.is_array() && s.size() == 2) v.z = 1;
        }
        if (WithinWorld(v))
            t.SetLocalScale(v);
        else
            ctx.Error("expected a scale from -1000000 to 1000000");
    }
    if (j.contains("active")) {
        ctx.fieldName = "active";
        bool a = true;
        FieldTraits<bool>::Read(a, j["active"], ctx);
        go.SetActive(a);
    }
    if (j.contains("layer")) {
        ctx.fieldName = "layer";
        auto& l = j["layer"];
        if (l.is_number_integer()) {
            go.SetLayer(l.get<int>());
        } else if (l.is_string()) {
            // Layer names come from the settings of the running engine. Without one, a name counts
            // as unknown, the error is reported and the layer stays as it was.
            int layer = Engine::HasCurrent()
                            ? Engine::Current().settings().NameToLayer(l.get<std::string>())
                            : -1;
            if (layer < 0)
                ctx.Error("unknown layer '" + l.get<std::string>() + "'");
            else
                go.SetLayer(layer);
        } else {
            ctx.Error("expected a layer name");
        }
    }
    ctx.fieldName.clear();
}

// Enters the object under its id so that fixups can find it; an entry without an id is fine but
// cannot be the target of a reference. On a duplicate, emplace keeps the first holder, so
// references go to that one and the second is reported.
void RegisterLocal(const Json& j, Object& o, LoadContext& ctx) {
    if (!j.contains("id")) return;
    if (!j["id"].is_number_integer()) {
        ctx.fieldName = "id";
        ctx.Error("expected an integer id");
        ctx.fieldName.clear();
        return;
    }
    int64_t id = j["id"].get<int64_t>();
    if (!ctx.locals.emplace(id, &o).second) {
        ctx.fieldName = "id";
        ctx.Error("id " + std::to_string(id) + " is used twice in this file");
        ctx.fieldName.clear();
    }
}

// Applies {"Type": {fields}} and {"Child/Path:Type": {fields}} to a prefab instance.
void ApplyOverrides(GameObject& root, const Json& overrides, LoadContext& ctx) {
    if (!overrides.is_object()) {
        ctx.fieldName = "override";
        ctx.Error("expected {\"TypeName\": {fields}}");
        ctx.fieldName.clear();
        return;
    }
    for (auto& [key, fields] : overrides.items()) {
        std::string path, typeName = key;
        // The last colon parts the path from the type: "Arm/Hand:Sprite" gives the path "Arm/Hand"
        // and the type "Sprite". A key without a colon leaves the path empty and means the root.
        if (size_t colon = key.rfind(':'); colon != std::string::npos) {
            path = key.substr(0, colon);
            typeName = key.substr(colon + 1);
        }
        ctx.fieldName = "override." + key;
        GameObject* target = &root;
        if (!path.empty()) {
            Transform* t = root.transform().Find(path);
            if (!t) {
                ctx.Error("the prefab has no child '" + path + "'");
                continue;
            }
            target = &t->gameObject();
        }
        // This name stands for the object's own settings, which are no component's fields, so it
        // is caught before the lookup of a component type.
        if (typeName == "GameObject") {
            ReadTransform(*target, fields, ctx);
            continue;
        }
        const TypeInfo* type = TypeRegistry::Find(typeName);
        Component* c = type ? target->GetComponent(*type) : nullptr;
        if (!c) {
            ctx.Error("the prefab object has no " + typeName);
            continue;
        }
        if (!fields.is_object()) {
            ctx.Error("expected {field: value}");
            continue;
        }
        // Only the listed fields change; the clone keeps the prefab's values for the others.
        // Nothing is skipped, because "type" and "id" have no special meaning in an override.
        ContentLoader::ReadFields(*c, fields, ctx, {});
    }
    ctx.fieldName.clear();
}

}  // namespace

namespace {

// Names the object (and clears the field) in the context's messages while one object is read,
// and restores the outer object's name however the reading ends.
class ObjectScope {
public:
    // The outer name is moved out of the context and kept here until the destructor puts it back.
    // Scopes nest as objects do, so after a child is read the messages name its parent again.
    ObjectScope(LoadContext& ctx, std::string name) : _ctx(ctx), _saved(std::move(ctx.objectName)) {
        _ctx.objectName = std::move(name);
    }
    ~ObjectScope() {
        _ctx.objectName = std::move(_saved);
        _ctx.fieldName.clear();
    }
    // A copy would write its saved name back a second time when destroyed.
    ObjectScope(const ObjectScope&) = delete;
    ObjectScope& operator=(const ObjectScope&) = delete;

private:
    LoadContext& _ctx;
    std::string _saved;
};

// Clears the field name after reporting, so that a later message about the object is not pinned to
// this field.
void FieldError(LoadContext& ctx, const char* field, const std::string& message) {
    ctx.fieldName = field;
    ctx.Error(message);
    ctx.fieldName.clear();
}

// Catches misspelled keys, which ReadObject would otherwise pass over in silence, since it asks
// just for the keys it knows. The object is still built.
void CheckObjectKeys(const Json& j, LoadContext& ctx) {
    for (auto& [key, value] : j.items()) {
        if (std::find(std::begin(OBJECT_KEYS), std::end(OBJECT_KEYS), key) ==
            std::end(OBJECT_KEYS)) {
            ctx.fieldName = key;
            ctx.Error(
                "unknown field (objects have id, name, active, layer, position, rotation, scale, "
                "components, children, prefab, override)");
            ctx.fieldName.clear();
        }
    }
}

// A detached clone of the prefab's template with the entry's overrides; null when the prefab
// cannot be had.
std::unique_ptr<GameObject> InstantiatePrefab(const Json& j, const std::string& name,
                                              LoadContext& ctx) {
    if (!j["prefab"].is_string()) {
        FieldError(ctx, "prefab", "expected a prefab path");
        return nullptr;
    }
    const std::string path = j["prefab"].get<std::string>();
    std::vector<std::string> errors;
    auto prefab = ctx.assets.LoadPrefab(path, &errors);
    // Set ahead of the loop because Where() supplies the place for the copied messages.
    ctx.fieldName = "prefab";
    for (auto& e : errors) ctx.errors.push_back(ctx.Where() + ": " + e);
    // A null prefab without messages has two causes. Either the path is already recorded as
    // failed, which is not reported again, or it leads to something other than a prefab.
    if (!prefab && errors.empty() && !ctx.assets.HasFailed(path))
        ctx.Error("'" + path + "' is not a prefab");
    ctx.fieldName.clear();
    if (!prefab) return nullptr;
    // The size of the whole tree is checked before any of it is cloned, so a prefab is built
    // complete or not at all. Reaching the limit exactly is allowed: were it 1000 with 990 objects
    // built, a prefab of 10 would fit and one of 11 would not.
    if (ctx.objects + prefab->objectCount() > MAX_OBJECTS_PER_FILE) {
        FieldError(ctx, "prefab",
                   "'" + path + "' holds " + std::to_string(prefab->objectCount()) +
                       " objects; with those before it that is more than the " +
                       std::to_string(MAX_OBJECTS_PER_FILE) + " a file can build");
        return nullptr;
    }
    ctx.objects += prefab->objectCount();
    // References inside the clone point at the clone.
    RefRemap map;
    // Rewire needs the map from originals to clones that CloneTree has filled, so the order of
    // these calls matters.
    auto go = Cloner::CloneTree(prefab->root(), map);
    Cloner::Rewire(*go, map);
    Cloner::Attached(*go);
    // Without a name in the entry the clone takes the template's name, not the "GameObject" that
    // ReadObject falls back to.
    go->SetName(j.contains("name") ? name : prefab->root().name());
    // Overrides are read in the context of the referring file, so a {"ref": id} inside them means
    // an id of that file, not one of the prefab's own file.
    if (j.contains("override")) ApplyOverrides(*go, j["override"], ctx);
    return go;
}

void ReadComponents(GameObject& go, const Json& list, LoadContext& ctx) {
    if (!list.is_array()) return FieldError(ctx, "components", "expected a list of components");
    for (auto& cj : list) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            FieldError(ctx, "components", "each component needs {\"type\": \"TypeName\", ...}");
            continue;
        }
        std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        std::unique_ptr<Component> comp = type ? type->Create<Component>() : nullptr;
        // A Transform is refused like an unknown type: the object already has one, which the
        // position, rotation and scale keys of the entry set.
        if (!comp || dynamic_cast<Transform*>(comp.get())) {
            FieldError(ctx, "components", "unknown component type '" + typeName + "'");
            continue;
        }
        ContentLoader::AttachComponent(go, std::move(comp), cj, ctx);
    }
}

// A child that cannot be built is left out together with everything below it, while its siblings
// are still read.
void ReadChildren(GameObject& go, const Json& list, LoadContext& ctx) {
    if (!list.is_array()) return FieldError(ctx, "children", "expected a list of objects");
    for (auto& cj : list) {
        auto child = ContentLoader::ReadObject(cj, ctx);
        if (child) ContentLoader::AdoptChild(go, std::move(child));
    }
}

}  // namespace

// The owner is set before the fields are read, and OnAttached comes last, when plain fields are
// filled and the component is in the list. References to objects are still queued at that point,
// so OnAttached cannot count on them.
void ContentLoader::AttachComponent(GameObject& go, std::unique_ptr<Component> comp, const Json& j,
                                    LoadContext& ctx) {
    // Taken before `comp` is moved into the list; the component itself stays at its address, so
    // this reference and the one in the id map remain good.
    Component& c = *comp;
    c._gameObject = &go;
    RegisterLocal(j, c, ctx);
    ReadFields(c, j, ctx, {"type", "id"});
    go._components.push_back(std::move(comp));
    c.OnAttached();
}

// The parent owns the child through _ownedChildren, while the two transforms hold plain pointers
// to each other. The local position, rotation and scale are left as read and so count relative to
// the parent. Moving `child` comes last because the lines before still use it.
void ContentLoader::AdoptChild(GameObject& parent, std::unique_ptr<GameObject> child) {
    child->transform()._parent = &parent.transform();
    parent.transform()._children.push_back(&child->transform());
    parent._ownedChildren.push_back(std::move(child));
}

// Builds one entry and everything below it, as a tree without a parent. The id map and the queued
// fixups hold plain addresses into this tree, so the caller has to keep it alive until RunFixups
// is done.
std::unique_ptr<GameObject> ContentLoader::ReadObject(const Json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected an object entry, got " + JsonExcerpt(j));
        return nullptr;
    }
    std::string name =
        j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "GameObject";
    // Placed ahead of the checks so that their messages already carry this object's name.
    ObjectScope scope(ctx, name);
    CheckObjectKeys(j, ctx);

    // Prefab entries are checked in InstantiatePrefab, which knows their size. The counter is
    // stepped past the limit while reporting, so it equals the limit just once: were the limit
    // 1000, the 1001st plain object would get the message and raise the counter to 1001, and later
    // ones would be skipped quietly.
    if (!j.contains("prefab") && ctx.objects >= MAX_OBJECTS_PER_FILE) {
        // Said once; the objects after it are skipped without a word each.
        if (ctx.objects++ == MAX_OBJECTS_PER_FILE)
            ctx.Error("more than " + std::to_string(MAX_OBJECTS_PER_FILE) +
                      " objects in one file; the rest are not built");
        return nullptr;
    }
    std::unique_ptr<GameObject> go =
        j.contains("prefab") ? InstantiatePrefab(j, name, ctx) : std::make_unique<GameObject>(name);
    if (!go) return nullptr;
    if (!j.contains("prefab")) ++ctx.objects;
    RegisterLocal(j, *go, ctx);
    // For a prefab this follows the overrides, so a position in the entry itself wins over one in
    // a "GameObject" override of the root.
    ReadTransform(*go, j, ctx);
    // On a prefab instance these lists add to the components and children that came with the
    // clone; they do not replace them.
    if (j.contains("components")) ReadComponents(*go, j["components"], ctx);
    if (j.contains("children")) ReadChildren(*go, j["children"], ctx);
    return go;
}

// True means the file had the shape of a scene, not that it was free of errors: a scene with bad
// entries still gives true, with messages in `errors` and the usable objects in `roots`. On false
// no root has been added.
bool ContentLoader::LoadSceneObjects(AssetDatabase& assets, const std::string& path,
                                     std::vector<std::unique_ptr<GameObject>>& roots,
                                     std::vector<std::string>& errors) {
    Json j;
    std::string full, error;
    // A scene held in memory goes before the disk. With exceptions turned off, bad text parses to
    // a discarded value, which is no object and is refused by the shape check below.
    if (const std::string* memory = assets.MemoryScene(path)) {
        j = Json::parse(*memory, nullptr, false);
    } else if (!assets.Resolve(path, full, error)) {
        errors.push_back(path + ": " + error);
        return false;
    } else if (!ParseFile(full, j, error)) {
        errors.push_back(error);
        return false;
    }
    LoadContext ctx(assets, path);
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        ctx.Error("a scene file needs {\"objects\": [...]}");
        errors = ctx.errors;
        return false;
    }
    for (auto& [key, value] : j.items()) {
        if (key != "objects") {
            ctx.fieldName = key;
            ctx.Error("unknown field");
            ctx.fieldName.clear();
        }
    }
    for (auto& oj : j["objects"]) {
        auto go = ReadObject(oj, ctx);
        if (go) roots.push_back(std::move(go));
    }
    // Runs after the last root, so a reference may point forward or into another tree. It has to
    // come before CapErrors, because fixups add messages of their own, and before `ctx` goes out
    // of scope, because they hold its address.
    RunFixups(ctx);
    CapErrors(ctx.errors, path);
    errors = ctx.errors;
    return true;
}

// ---- ContentEvent
// ----------------------------------------------------------------------------------

namespace {
// Climbs the base types, so naming a base also matches a component derived from it.
bool TypeIsNamed(const TypeInfo& type, const std::string& name) {
    for (const TypeInfo* t = &type; t; t = t->base)
        if (t->name == name) return true;
    return false;
}

std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

// The component of `go` that `call` reaches: of the named type when one is named, and having
// the operation; exactly one when no type is named.
Object* ComponentReceiver(GameObject& go, const ContentEvent::Call& call, std::string& why) {
    const std::string object = "object " + Quoted(go.name());
    Component* found = nullptr;
    // Tells a missing component from a missing operation when the message is chosen at the end.
    bool typeFound = false;
    for (const auto& c : go.components()) {
        if (!call.component.empty() && !TypeIsNamed(c->GetType(), call.component)) continue;
        typeFound = true;
        if (!c->GetType().FindOperation(call.operation)) continue;
        // Two components with the operation are ambiguous only when no type was named. With a
        // named type the first match in component order is taken.
        if (found && call.component.empty()) {
            why = "components " + Quoted(found->GetType().name) + " and " +
                  Quoted(c->GetType().name) + " of " + object + " both have an operation " +
                  Quoted(call.operation) + "; name one in \"component\"";
            return nullptr;
        }
        if (!found) found = c.get();
    }
    if (found) return found;
    if (!call.component.empty() && !typeFound)
        why = object + " has no component " + Quoted(call.component);
    else if (!call.component.empty())
        why = "component " + Quoted(call.component) + " of " + object + " has no operation " +
              Quoted(call.operation);
    else
        why = "no component of " + object + " has an operation " + Quoted(call.operation);
    return nullptr;
}
}  // namespace

// Runs once when the file is read, to narrow a game object to one component, and again in Invoke
// before each call. `why` is written only when the result is null.
Object* ContentEvent::Receiver(Object* target, const Call& call, std::string& why) {
    if (!target) {
        why = "the target is gone";
        return nullptr;
    }
    if (auto* go = dynamic_cast<GameObject*>(target)) return ComponentReceiver(*go, call, why);
    const TypeInfo& type = target->GetType();
    if (!call.component.empty() && !TypeIsNamed(type, call.component)) {
        why = "the target is a " + type.name + ", not a " + call.component;
        return nullptr;
    }
    if (!type.FindOperation(call.operation)) {
        why = type.name + " has no operation " + Quoted(call.operation);
        return nullptr;
    }
    return target;
}

void ContentEvent::Invoke(const OperationArg& dynamicArg) const {
    for (const Call& c : _calls) {
        Object* target = c.target.get();
        // A call without a target is passed over with no warning; one that was refused while
        // reading ends up here.
        if (!target) continue;
        // monostate marks a call authored without an argument, and a null "arg" in the file leaves
        // it so too. Any other authored value wins over the dynamic one.
        const OperationArg& arg =
            std::holds_alternative<std::monostate>(c.arg) ? dynamicArg : c.arg;
        std::string why;
        Object* receiver = Receiver(target, c, why);
        const OperationInfo* op =
            receiver ? receiver->GetType().FindOperation(c.operation) : nullptr;
        if (op)
            op->call(*receiver, arg);
        else
            Debug::LogWarning("Event: " + why);
    }
    // Listeners added in code come after the authored calls and do not get the argument.
    _listeners.Invoke();
}

void FieldTraits<ContentEvent>::Read(ContentEvent& e, const Json& j, LoadContext& ctx) {
    if (!j.is_array())
        return ctx.Error("expected a list of {\"target\": {\"ref\": id}, \"operation\": name}");
    // The list replaces the earlier one, so an override in a prefab instance drops the calls of
    // the prefab instead of adding to them.
    e.calls().clear();
    // Sized once up front because the fixups below remember the event and an index, and fill the
    // slots later. A malformed entry keeps its slot without a target, so the indices of the others
    // do not shift.
    e.calls().resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        FieldIndexScope scope(ctx, i);
        auto& cj = j[i];
        if (!cj.is_object() || !cj.contains("target") || !cj.contains("operation") ||
            !cj["operation"].is_string()) {
            ctx.Error("expected {\"target\": {\"ref\": id}, \"operation\": name, \"arg\": value}");
            continue;
        }
        auto& call = e.calls()[i];
        call.operation = cj["operation"].get<std::string>();
        if (cj.contains("component")) {
            if (!cj["component"].is_string()) {
                ctx.Error("\"component\" must be a component type name, got " +
                          JsonExcerpt(cj["component"]));
                continue;
            }
            call.component = cj["component"].get<std::string>();
        }
        if (cj.contains("arg")) {
            auto& a = cj["arg"];
            // is_number is true for whole numbers as well, so the integer test has to come first:
            // 3 is kept as an int and 3.0 as a float.
            if (a.is_boolean())
                call.arg = a.get<bool>();
            else if (a.is_number_integer())
                call.arg = a.get<int>();
            else if (a.is_number())
                call.arg = a.get<float>();
            else if (a.is_string())
                call.arg = a.get<std::string>();
            else if (a.is_object()) {
                ReadObjectRef(a, ctx, nullptr,
                              [&e, i](Object* o) { e.calls()[i].arg = Ref<Object>(o); });
            }
        }
        // Resolved to the receiver once every object of the file exists.
        std::string where = ctx.Where();
        // Stores the component that Receiver picked, not the game object the file named. The
        // operation and component names are read from the slot when the fixup runs, so they must
        // be in place by then. A null target is accepted without an error and the call then does
        // nothing.
        ReadObjectRef(cj["target"], ctx, nullptr, [&e, i, &ctx, where](Object* o) {
            auto& c = e.calls()[i];
            std::string why;
            c.target = Ref<Object>(o ? ContentEvent::Receiver(o, c, why) : nullptr);
            if (o && !c.target.get()) ctx.errors.push_back(where + ": " + why);
        });
    }
}

// Moves references from originals to their clones. An object that the map does not hold keeps its
// reference unchanged.
void FieldTraits<ContentEvent>::Remap(ContentEvent& e, const RefRemap& map) {
    for (auto& c : e.calls()) {
        if (Object* o = c.target.get())
            if (Object* to = map.Find(o)) c.target = Ref<Object>(to);
        // An argument may itself be a reference and needs the same treatment as the target.
        if (auto* r = std::get_if<Ref<Object>>(&c.arg))
            if (Object* o = r->get())
                if (Object* to = map.Find(o)) *r = Ref<Object>(to);
    }
}

}  // namespace engine
