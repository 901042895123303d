/*
 * Turns an animator controller's JSON into parameters, layers, states and transitions, and offers
 * lookups by name hash and builders for the same data. The `read` functions set up in Reflect
 * drive the parse, and the helpers report problems to the LoadContext and mostly carry on, so one
 * load can list several errors. Names become indices in two steps: ReadLayers resolves transition
 * destinations at the end of each layer, while condition parameters wait in ctx.fixups because the
 * parameters may not have been read yet. Both steps reach their target through TransitionPlace
 * indices. CloneBehaviour then makes separate instances from the behaviour prototypes stored here.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/Content.h"
#include "engine/core/InputFile.h"

namespace engine {

RONDO_REGISTER(AnimatorController);
RONDO_REGISTER(StateMachineBehaviour);

namespace {

struct ModeName {
    const char* name;
    AnimatorConditionMode mode;
};
constexpr ModeName MODES[] = {{"If", AnimatorConditionMode::If},
                              {"IfNot", AnimatorConditionMode::IfNot},
                              {"Greater", AnimatorConditionMode::Greater},
                              {"Less", AnimatorConditionMode::Less},
                              {"Equals", AnimatorConditionMode::Equals}};

struct KindName {
    const char* name;
    AnimatorControllerParameterType type;
};
// Used in both directions: ReadParameter looks up the type by its text, and ParameterTypeName the
// text by its type. The text match is exact, so "bool" is not accepted for "Bool".
constexpr KindName KINDS[] = {{"Float", AnimatorControllerParameterType::Float},
                              {"Int", AnimatorControllerParameterType::Int},
                              {"Bool", AnimatorControllerParameterType::Bool},
                              {"Trigger", AnimatorControllerParameterType::Trigger}};

// Runs `body` with ctx.fieldName extended by `suffix`, restoring it afterwards.
template <class F>
void InField(LoadContext& ctx, const std::string& suffix, F body) {
    // The old path is restored by cutting back to this length, so `body` may append to the field
    // name but must leave the part before it as it was.
    size_t saved = ctx.fieldName.size();
    ctx.fieldName += suffix;
    body();
    ctx.fieldName.resize(saved);
}

bool ExpectObject(const Json& j, LoadContext& ctx, const char* what) {
    if (j.is_object()) return true;
    ctx.Error(std::string("expected ") + what + ", got " + JsonExcerpt(j));
    return false;
}

// A value of the wrong type yields the fallback without an error. For example, "name": 5 reads as
// "" in ReadState, which then reports that the state needs a name.
std::string StringOr(const Json& j, const char* key, std::string fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Checks that every member of `j` is one of `known`.
void RejectUnknown(const Json& j, LoadContext& ctx, std::initializer_list<std::string_view> known) {
    for (auto& [key, value] : j.items())
        if (std::find(known.begin(), known.end(), key) == known.end())
            InField(ctx, "." + key, [&] { ctx.Error("unknown field"); });
}

// An absent key leaves `out` untouched, so the default member initialisers of the structs act as
// the defaults of the content format.
template <class T>
void ReadValue(const Json& j, const char* key, T& out, LoadContext& ctx) {
    auto it = j.find(key);
    if (it == j.end()) return;
    InField(ctx, std::string(".") + key, [&] { FieldTraits<T>::Read(out, *it, ctx); });
}

// Fills one entry that the caller has already created. On an early return the entry stays in the
// list, so later parameters keep their positions.
void ReadParameter(AnimatorControllerParameter& p, const Json& j, LoadContext& ctx) {
    if (!ExpectObject(j, ctx, "{\"name\": text, \"kind\": \"Bool\"|\"Trigger\"|\"Float\"|\"Int\"}"))
        return;
    RejectUnknown(j, ctx, {"name", "kind", "default"});
    p.name = StringOr(j, "name", "");
    if (p.name.empty()) ctx.Error("a parameter needs a name");
    // Lookups compare hashes and not text, so the hash must be set together with the name.
    p.nameHash = StringToHash(p.name);
    std::string kind = StringOr(j, "kind", "");
    auto k = std::find_if(std::begin(KINDS), std::end(KINDS),
                          [&](const KindName& n) { return kind == n.name; });
    // An unknown kind leaves the type at Float and skips "default", because the kind decides which
    // of the default fields that value belongs to.
    if (k == std::end(KINDS)) {
        InField(ctx, ".kind",
                [&] { ctx.Error("expected Bool, Trigger, Float or Int, got '" + kind + "'"); });
        return;
    }
    p.type = k->type;
    switch (p.type) {
        case AnimatorControllerParameterType::Float:
            ReadValue(j, "default", p.defaultFloat, ctx);
            break;
        case AnimatorControllerParameterType::Int:
            ReadValue(j, "default", p.defaultInt, ctx);
            break;
        // Bool and Trigger share this branch, and both keep their default in defaultBool.
        default:
            ReadValue(j, "default", p.defaultBool, ctx);
            break;
    }
}

// Addresses a transition by indices instead of a pointer, so it can be stored and looked up again
// later. With `any` set, the transition is in the layer's anyStateTransitions and `state` is
// ignored.
struct TransitionPlace {
    size_t layer, state, transition;
    bool any;
};

// A transition whose destination is resolved once every state of its layer is known.
struct PendingDestination {
    // `where` keeps the error location from the time of reading, since the context has moved on
    // when the destination is resolved.
    TransitionPlace place;
    std::string where;
    std::string to;
};

// Does no range check: the layer, the state and the transition list must already be sized to
// include the place.
AnimatorStateTransition& At(AnimatorController& c, const TransitionPlace& p) {
    auto& layer = c.layers[p.layer];
    return p.any ? layer.anyStateTransitions[p.transition]
                 : layer.states[p.state].transitions[p.transition];
}

// Works in two stages: mode and threshold are read at once, while the parameter name is resolved
// in a fixup that also checks the mode against the parameter's type.
void ReadCondition(AnimatorController& controller, const TransitionPlace& place, size_t index,
                   const Json& j, LoadContext& ctx) {
    if (!ExpectObject(
            j, ctx,
            "{\"parameter\": name, \"mode\": \"If\"|\"IfNot\"|\"Greater\"|\"Less\"|\"Equals\"}"))
        return;
    RejectUnknown(j, ctx, {"parameter", "mode", "threshold"});
    AnimatorCondition& c = At(controller, place).conditions[index];
    std::string mode = StringOr(j, "mode", "If");
    auto m = std::find_if(std::begin(MODES), std::end(MODES),
                          [&](const ModeName& n) { return mode == n.name; });
    // An unknown mode is reported and the condition keeps its initial mode, If.
    if (m == std::end(MODES))
        InField(ctx, ".mode", [&] {
            ctx.Error("expected If, IfNot, Greater, Less or Equals, got '" + mode + "'");
        });
    else
        c.mode = m->mode;
    ReadValue(j, "threshold", c.threshold, ctx);
    // Parameters may be read after the layers (fields come in any order): resolve at the end.
    std::string name = StringOr(j, "parameter", "");
    std::string where = ctx.Where();
    LoadContext* pc = &ctx;
    AnimatorController* owner = &controller;
    // Place, index and strings are captured by value because the caller's loop variables are gone
    // when this runs. The context and the controller are captured as plain pointers, so both must
    // still exist at that time, and the controller must not have moved.
    ctx.fixups.push_back([pc, owner, place, index, name, where] {
        // Looked up afresh from the indices, so no reference into the vectors has to stay valid
        // between reading and fixup.
        AnimatorCondition& cond = At(*owner, place).conditions[index];
        cond.parameter = owner->FindParameter(StringToHash(name));
        if (cond.parameter < 0) {
            pc->errors.push_back(where + ": no parameter named '" + name + "'");
            return;
        }
        auto type = owner->parameters[static_cast<size_t>(cond.parameter)].type;
        bool flag = type == AnimatorControllerParameterType::Bool ||
                    type == AnimatorControllerParameterType::Trigger;
        bool flagMode =
            cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
        // If and IfNot go with Bool and Trigger, the other modes with Float and Int. "Greater" on
        // a Bool gives flag true and flagMode false and is rejected. So is an Int condition that
        // leaves out "mode", because the mode then defaults to If.
        if (flag != flagMode) {
            pc->errors.push_back(where + ": mode does not fit the " + ParameterTypeName(type) +
                                 " parameter '" + name + "'");
            // Back to -1, the same value as for an unknown name, so a mismatched condition does
            // not keep a usable index.
            cond.parameter = -1;
        }
    });
}

// Adds one entry to `destinations` when `j` is an object and none otherwise. ReadTransitions
// relies on this to decide whether there is a destination to resolve.
void ReadTransition(AnimatorController& controller, const TransitionPlace& place, const Json& j,
                    std::vector<std::string>& destinations, LoadContext& ctx) {
    if (!ExpectObject(j, ctx, "{\"to\": state, \"conditions\": [...]}")) return;
    RejectUnknown(j, ctx,
                  {"to", "conditions", "hasExitTime", "exitTime", "canTransitionToSelf", "offset"});
    AnimatorStateTransition& t = At(controller, place);
    destinations.push_back(StringOr(j, "to", ""));
    ReadValue(j, "hasExitTime", t.hasExitTime, ctx);
    ReadValue(j, "exitTime", t.exitTime, ctx);
    ReadValue(j, "canTransitionToSelf", t.canTransitionToSelf, ctx);
    ReadValue(j, "offset", t.offset, ctx);
    auto conds = j.find("conditions");
    // Must come after hasExitTime is read. An empty condition list counts as met, so without an
    // exit time nothing would hold such a transition back.
    if (!t.hasExitTime && (conds == j.end() || !conds->is_array() || conds->empty()))
        ctx.Error("a transition needs conditions or an exit time");
    if (conds == j.end()) return;
    InField(ctx, ".conditions", [&] {
        if (!conds->is_array())
            return ctx.Error("expected a list of conditions, got " + JsonExcerpt(*conds));
        // Sized before the loop because ReadCondition writes to an existing element by index.
        t.conditions.resize(conds->size());
        for (size_t i = 0; i < conds->size(); ++i) {
            FieldIndexScope scope(ctx, i);
            ReadCondition(controller, place, i, (*conds)[i], ctx);
        }
    });
}

// `place` is taken by value, so the loop can set its transition index for each element without
// changing the caller's copy.
void ReadTransitions(AnimatorController& controller, TransitionPlace place, const Json& j,
                     const char* key, std::vector<PendingDestination>& pending, LoadContext& ctx) {
    auto list = j.find(key);
    if (list == j.end()) return;
    InField(ctx, std::string(".") + key, [&] {
        if (!list->is_array())
            return ctx.Error("expected a list of transitions, got " + JsonExcerpt(*list));
        auto& layer = controller.layers[place.layer];
        auto& transitions =
            place.any ? layer.anyStateTransitions : layer.states[place.state].transitions;
        // One slot per JSON element, including those that fail to parse, so transition i in the
        // content is transition i in memory and the stored places stay correct.
        transitions.resize(list->size());
        for (size_t i = 0; i < list->size(); ++i) {
            FieldIndexScope scope(ctx, i);
            place.transition = i;
            std::vector<std::string> to;
            ReadTransition(controller, place, (*list)[i], to, ctx);
            if (!to.empty()) pending.push_back({place, ctx.Where(), to.front()});
        }
    });
}

void ReadBehaviours(std::vector<std::shared_ptr<StateMachineBehaviour>>& out, const Json& j,
                    LoadContext& ctx) {
    auto list = j.find("behaviours");
    if (list == j.end()) return;
    InField(ctx, ".behaviours", [&] {
        if (!list->is_array())
            return ctx.Error("expected a list of {\"type\": name, FIELD: VALUE}");
        for (size_t i = 0; i < list->size(); ++i) {
            FieldIndexScope scope(ctx, i);
            const Json& b = (*list)[i];
            std::string typeName = b.is_object() ? StringOr(b, "type", "") : "";
            const TypeInfo* type = TypeRegistry::Find(typeName);
            // Refuses unknown names, types without a create function, and types that do not derive
            // from StateMachineBehaviour. The entry is skipped, so `out` can end up shorter than
            // the JSON list.
            if (!type || !type->create || !type->IsA(StateMachineBehaviour::StaticType())) {
                ctx.Error("'" + typeName + "' is not a state behaviour type");
                continue;
            }
            std::shared_ptr<StateMachineBehaviour> proto = type->Create<StateMachineBehaviour>();
            // Saved and put back around ReadFields, so the path is this element's again whatever
            // ReadFields leaves in it.
            std::string field = ctx.fieldName;
            ContentLoader::ReadFields(*proto, b, ctx, {"type"});
            ctx.fieldName = field;
            out.push_back(std::move(proto));
        }
    });
}

// "transitions" is accepted as a known field but not read here: ReadLayers reads it, since it has
// the layer and state indices that a TransitionPlace needs.
void ReadState(AnimatorState& s, const std::string& layerName, const Json& j, LoadContext& ctx) {
    RejectUnknown(j, ctx, {"name", "speed", "loop", "clip", "behaviours", "transitions"});
    s.name = StringOr(j, "name", "");
    if (s.name.empty()) ctx.Error("a state needs a name");
    s.nameHash = StringToHash(s.name);
    // For state "Up" in "Base Layer" this hashes "Base Layer.Up". The layer's name must therefore
    // be settled before its states are read.
    s.fullPathHash = StringToHash(layerName + "." + s.name);
    ReadValue(j, "speed", s.speed, ctx);
    ReadValue(j, "loop", s.loop, ctx);
    ReadValue(j, "clip", s.clip, ctx);
    ReadBehaviours(s.behaviours, j, ctx);
}

void ReadLayers(AnimatorController& c, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) return ctx.Error("expected a list of layers, got " + JsonExcerpt(j));
    // Cleared first because resize alone would keep the old contents of existing layers, and
    // fields absent from the new content would retain their former values.
    c.layers.clear();
    c.layers.resize(j.size());
    for (size_t li = 0; li < j.size(); ++li) {
        FieldIndexScope layerScope(ctx, li);
        const Json& lj = j[li];
        if (!ExpectObject(lj, ctx, "{\"name\": text, \"states\": [...]}")) continue;
        RejectUnknown(lj, ctx,
                      {"name", "defaultState", "states", "anyStateTransitions", "behaviours"});
        AnimatorControllerLayer& layer = c.layers[li];
        // Unnamed layers are named by position: "Base Layer" for index 0, then "Layer 1", "Layer
        // 2" and so on.
        layer.name = StringOr(lj, "name", li == 0 ? "Base Layer" : "Layer " + std::to_string(li));
        auto states = lj.find("states");
        if (states == lj.end() || !states->is_array() || states->empty()) {
            ctx.Error("a layer needs a list of states");
            continue;
        }
        // All states exist before the first one is read, so the references and indices used below
        // stay valid throughout the loop.
        layer.states.resize(states->size());
        std::vector<PendingDestination> pending;
        InField(ctx, ".states", [&] {
            for (size_t si = 0; si < states->size(); ++si) {
                FieldIndexScope stateScope(ctx, si);
                const Json& sj = (*states)[si];
                if (!ExpectObject(sj, ctx, "{\"name\": text, ...}")) continue;
                ReadState(layer.states[si], layer.name, sj, ctx);
                ReadTransitions(c, {li, si, 0, false}, sj, "transitions", pending, ctx);
            }
        });
        ReadTransitions(c, {li, 0, 0, true}, lj, "anyStateTransitions", pending, ctx);
        ReadBehaviours(layer.behaviours, lj, ctx);
        // Runs after the whole state list is read, so a transition may lead to a state that
        // appears later. "to" may be the short name or the "Layer.State" path, as FindState
        // accepts both. An unknown name is reported and stores -1.
        for (auto& p : pending) {
            int dest = layer.FindState(StringToHash(p.to));
            if (dest < 0)
                ctx.errors.push_back(p.where + ": no state named '" + p.to + "' in layer '" +
                                     layer.name + "'");
            At(c, p.place).destination = dest;
        }
        std::string def = StringOr(lj, "defaultState", layer.states.front().name);
        // FindState returns -1 for an unknown name, which max turns into 0, the first state. The
        // layer thus has a valid default even when the error below is raised.
        layer.defaultState = std::max(0, layer.FindState(StringToHash(def)));
        if (layer.FindState(StringToHash(def)) < 0)
            InField(ctx, ".defaultState",
                    [&] { ctx.Error("no state named '" + def + "'; the first state is used"); });
    }
}

}  // namespace

const char* ParameterTypeName(AnimatorControllerParameterType type) {
    for (auto& k : KINDS)
        if (k.type == type) return k.name;
    return "?";
}

float AnimatorState::Length() const {
    if (!clip) return 1.0f;
    return clip->length();
}

// The first match wins, so of two states with the same short name the one with the lower index is
// found; the full path does not tell them apart either.
int AnimatorControllerLayer::FindState(int hash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash || states[i].fullPathHash == hash)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(int nameHash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

// Appends without looking for an existing parameter of that name. FindParameter would return the
// earlier one.
int AnimatorController::AddParameter(std::string name, AnimatorControllerParameterType type) {
    AnimatorControllerParameter p;
    // Hashed before the name is moved from on the next line.
    p.nameHash = StringToHash(name);
    p.name = std::move(name);
    p.type = type;
    parameters.push_back(std::move(p));
    return static_cast<int>(parameters.size()) - 1;
}

// The returned reference is good until the next AddLayer, which may reallocate the vector.
AnimatorControllerLayer& AnimatorController::AddLayer(std::string name) {
    layers.emplace_back();
    layers.back().name = std::move(name);
    return layers.back();
}

// `layer` must be the index of an existing layer. The layer's current name goes into fullPathHash,
// so renaming the layer afterwards leaves that hash on the old path. The returned reference may
// dangle after another state is added to the layer.
AnimatorState& AnimatorController::AddState(int layer, std::string name,
                                            std::shared_ptr<AnimationClip> clip) {
    auto& l = layers[static_cast<size_t>(layer)];
    AnimatorState s;
    s.nameHash = StringToHash(name);
    s.fullPathHash = StringToHash(l.name + "." + name);
    s.name = std::move(name);
    s.clip = std::move(clip);
    l.states.push_back(std::move(s));
    return l.states.back();
}

void AnimatorController::Reflect(TypeBuilder& t) {
    FieldInfo params;
    params.name = "parameters";
    params.read = [](Object& o, const Json& j, LoadContext& ctx) {
        auto& c = static_cast<AnimatorController&>(o);
        if (!j.is_array()) return ctx.Error("expected a list of parameters, got " + JsonExcerpt(j));
        // Replaces the old list with default entries, so nothing from an earlier read remains.
        c.parameters.assign(j.size(), {});
        // One error per repeated parameter, found in one pass however many share a name.
        std::unordered_set<int> seen;
        for (size_t i = 0; i < j.size(); ++i) {
            FieldIndexScope scope(ctx, i);
            ReadParameter(c.parameters[i], j[i], ctx);
            if (!seen.insert(c.parameters[i].nameHash).second)
                ctx.Error("a second parameter named '" + c.parameters[i].name + "'");
        }
    };
    params.copy = [](Object& dst, const Object& src) {
        static_cast<AnimatorController&>(dst).parameters =
            static_cast<const AnimatorController&>(src).parameters;
    };
    FieldInfo layers;
    layers.name = "layers";
    layers.read = [](Object& o, const Json& j, LoadContext& ctx) {
        ReadLayers(static_cast<AnimatorController&>(o), j, ctx);
    };
    // Copies the vectors, but clips and behaviour prototypes are held by shared_ptr, so both
    // controllers then refer to the same objects.
    layers.copy = [](Object& dst, const Object& src) {
        static_cast<AnimatorController&>(dst).layers =
            static_cast<const AnimatorController&>(src).layers;
    };
    t.Custom(std::move(params));
    t.Custom(std::move(layers));
}

std::unique_ptr<StateMachineBehaviour> CloneBehaviour(const StateMachineBehaviour& prototype) {
    const TypeInfo& type = prototype.GetType();
    std::unique_ptr<StateMachineBehaviour> copy = type.Create<StateMachineBehaviour>();
    if (!copy) return nullptr;
    // Just the fields with a copy function are carried over. Other members keep the values their
    // constructor gave them, so run-time state in the prototype does not reach the new instance.
    for (auto& f : type.fields)
        if (f.copy) f.copy(*copy, prototype);
    copy->SetName(prototype.name());
    return copy;
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
    int h = StringToHash(name);
    return h == shortNameHash || h == fullPathHash;
}

}  // namespace engine
