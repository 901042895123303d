/*
 * Steps the run-time state made for the controller in _built: parameter values, one clock per
 * layer, behaviour copies and clip bindings. Calls that need this state go through EnsureBuilt,
 * which rebuilds it once _controller no longer matches _built. In Advance a layer either enters
 * its pending state or moves its clock, samples the clip, fires events, calls behaviours and then
 * looks for a transition. Events and callbacks can run game code in the middle of that, so Play
 * only records a request and a controller swap waits until the layers have been walked.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationTargets.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

RONDO_REGISTER(Animator);

namespace {

// Shortest pass we count, so that a clip of length 0 (a pose) cannot stall the clock.
constexpr double MIN_STATE_LENGTH = 1e-3;

// CallBehaviours takes this as a plain int, because the enum is local to this file and the header
// cannot name it.
enum Phase { ENTER, UPDATE, EXIT };

// The divisor for normalised time. A pose of length 0 stepped by 0.016 s at speed 1 moves 16
// passes on, where its real length would divide by zero.
double StateLength(const AnimatorState& s) {
    return std::max<double>(s.Length(), MIN_STATE_LENGTH);
}

// Seconds into the clip for a normalised time: wrapped for looping states, held at the end
// for the others.
float ClipTime(const AnimatorState& s, double normalizedTime) {
    // The real length, without the minimum, so that a pose is sampled at 0.
    double len = s.Length();
    // At 2.25 in a 2 s clip a looping state samples 0.5 s and any other state 2 s. Taking the
    // floor rather than truncating keeps negative times in range when looping: -0.25 wraps to
    // 0.75, which is 1.5 s.
    double t =
        s.loop ? normalizedTime - std::floor(normalizedTime) : std::clamp(normalizedTime, 0.0, 1.0);
    return static_cast<float>(t * len);
}

// parameters() returns a reference, so the empty list has to outlive the call.
const std::vector<AnimatorControllerParameter>& NoParameters() {
    static const std::vector<AnimatorControllerParameter> none;
    return none;
}

const char* PropertyName(AnimatedProperty p) {
    switch (p) {
        case AnimatedProperty::Position:
            return "position";
        case AnimatedProperty::Rotation:
            return "rotation";
        case AnimatedProperty::Scale:
            return "scale";
        case AnimatedProperty::Color:
            return "color";
        case AnimatedProperty::Alpha:
            return "alpha";
        case AnimatedProperty::Sprite:
            return "sprite";
        case AnimatedProperty::Active:
            return "active";
        case AnimatedProperty::Enabled:
            return "enabled";
    }
    return "?";
}

// Replaces just the axes that have a curve. A track with a y curve alone leaves x and z as they
// were, so game code can keep driving them. `ch` must point to at least three curves.
Vector3 Override(Vector3 v, const AnimationCurve* ch, float time) {
    if (!ch[0].empty()) v.x = ch[0].Evaluate(time);
    if (!ch[1].empty()) v.y = ch[1].Evaluate(time);
    if (!ch[2].empty()) v.z = ch[2].Evaluate(time);
    return v;
}

}  // namespace

Animator::Animator() = default;

Animator::~Animator() {
    if (Engine::HasCurrent())
        if (auto* s = Engine::Current().GetSystem<AnimatorSystem>()) s->Remove(*this);
}

// These member pointers reach _controller without passing through SetController; EnsureBuilt picks
// up such a change by comparing pointers.
void Animator::Reflect(TypeBuilder& t) {
    t.Field("controller", &Animator::_controller);
    t.Field("updateMode", &Animator::_updateMode);
    t.Field("speed", &Animator::_speed);
    t.Field("keepStateOnDisable", &Animator::_keepStateOnDisable);
}

// Builds only if the controller changed. An animator that is already built keeps its layers, so a
// Play requested while it was disabled is still pending here.
void Animator::OnEnable() {
    EnsureBuilt();
    AnimatorSystem::Of(Engine::Current()).Add(*this);
}

void Animator::OnDisable() {
    if (auto* s = Engine::Current().GetSystem<AnimatorSystem>()) s->Remove(*this);
    // Done here rather than on enable, so that a Play from a sibling's OnEnable (a block showing
    // its facing) is not undone by this component's own OnEnable running after it.
    if (!_keepStateOnDisable) Restart();
}

// Resets values and layers but keeps the behaviour copies and clip bindings, which stay usable for
// the same controller.
void Animator::Restart() {
    if (!_built) return;
    for (size_t i = 0; i < _values.size(); ++i) {
        const AnimatorControllerParameter& p = _built->parameters[i];
        // All three slots are filled whatever the parameter's type; the readers choose the slot
        // later.
        _values[i] = {p.defaultFloat, p.defaultInt, p.defaultBool};
    }
    for (size_t li = 0; li < _layers.size(); ++li) {
        // No exit callback: the state was not left, the animator stopped.
        _layers[li] = {};
        // A layer without states keeps -1 in both fields, and AdvanceLayer then does nothing for
        // it.
        if (!_built->layers[li].states.empty())
            _layers[li].pendingState = _built->layers[li].defaultState;
    }
}

// ---- controller ---------------------------------------------------------------------------

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    _controller = std::move(controller);
    // A callback may swap the controller while its layers are being walked: finish the walk.
    if (_advancing) {
        // The pointers alone would not reveal that the same controller was set again, hence the
        // flag. Until the walk ends, getters still answer for the controller in _built.
        _rebuildPending = true;
        return;
    }
    // Called directly rather than through EnsureBuilt, which would see equal pointers and skip the
    // restart when the same controller is set again.
    Rebuild();
}

// Const so that getters can build on first use. It does nothing during Advance, because a rebuild
// there would clear the vectors that the running step holds references into.
void Animator::EnsureBuilt() const {
    if (_advancing || (_controller == _built && !_rebuildPending)) return;
    const_cast<Animator*>(this)->Rebuild();
}

void Animator::Rebuild() {
    _rebuildPending = false;
    _built = _controller;
    _values.clear();
    _layers.clear();
    _stateBehaviours.clear();
    // Bindings are keyed by clip address. Replacing _built may free the old clips, and a kept
    // entry could then match a new clip at the same address.
    _bindings.clear();
    if (!_built) return;
    _values.resize(_built->parameters.size());
    _layers.resize(_built->layers.size());
    // Must follow the two resizes, since Restart loops over the sizes of _values and _layers.
    Restart();
    for (size_t li = 0; li < _built->layers.size(); ++li) {
        const AnimatorControllerLayer& layer = _built->layers[li];
        // The layer's own behaviours (state -1) first, then each state's.
        for (int si = -1; si < static_cast<int>(layer.states.size()); ++si) {
            const auto& protos =
                si < 0 ? layer.behaviours : layer.states[static_cast<size_t>(si)].behaviours;
            // An owner without behaviours gets no entry, so BehavioursOf returns null for it.
            if (protos.empty()) continue;
            StateBehaviours sb;
            sb.layer = static_cast<int>(li);
            sb.state = si;
            // Each animator works on its own copies, so animators sharing a controller do not
            // share behaviour instances. A null copy is left out, which lets CallBehaviours
            // dereference without a check.
            for (auto& proto : protos)
                if (auto copy = CloneBehaviour(*proto)) sb.behaviours.push_back(std::move(copy));
            _stateBehaviours.push_back(std::move(sb));
        }
    }
}

// ---- parameters ---------------------------------------------------------------------------

const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
    EnsureBuilt();
    return _built ? _built->parameters : NoParameters();
}

// The lookup behind the parameter accessors. It returns an index valid for both _built->parameters
// and _values, or -1 after logging a warning that names `action`. Without a controller every hash
// counts as unknown.
int Animator::ParameterIndex(int nameHash, AnimatorControllerParameterType type,
                             const char* action) const {
    EnsureBuilt();
    int index = _built ? _built->FindParameter(nameHash) : -1;
    if (index < 0) {
        Debug::LogWarning("Animator '" + gameObject().name() + "': " + action +
                              ": no parameter with hash " + std::to_string(nameHash),
                          this);
        return -1;
    }
    auto actual = _built->parameters[static_cast<size_t>(index)].type;
    // Triggers are stored in the same flag as bools, so GetBool and SetBool accept them, and
    // SetBool with false clears one. The reverse is refused: SetTrigger on a bool warns.
    bool flagPair = (actual == AnimatorControllerParameterType::Trigger &&
                     type == AnimatorControllerParameterType::Bool);
    if (actual != type && !flagPair) {
        Debug::LogWarning("Animator '" + gameObject().name() + "': " + action + ": parameter '" +
                              _built->parameters[static_cast<size_t>(index)].name + "' is a " +
                              ParameterTypeName(actual),
                          this);
        return -1;
    }
    return index;
}

void Animator::SetBool(int nameHash, bool value) {
    int i = ParameterIndex(nameHash, AnimatorControllerParameterType::Bool, "SetBool");
    if (i >= 0) _values[static_cast<size_t>(i)].b = value;
}

// A failed lookup has already warned and reads as false; GetFloat and GetInteger answer 0 in the
// same way.
bool Animator::GetBool(int nameHash) const {
    int i = ParameterIndex(nameHash, AnimatorControllerParameterType::Bool, "GetBool");
    return i >= 0 && _values[static_cast<size_t>(i)].b;
}

void Animator::SetFloat(int nameHash, float value) {
    int i = ParameterIndex(nameHash, AnimatorControllerParameterType::Float, "SetFloat");
    if (i >= 0) _values[static_cast<size_t>(i)].f = value;
}

float Animator::GetFloat(int nameHash) const {
    int i = ParameterIndex(nameHash, AnimatorControllerParameterType::Float, "GetFloat");
    return i >= 0 ? _values[static_cast<size_t>(i)].f : 0.0f;
}

void Animator::SetInteger(int nameHash, int value) {
    int i = ParameterIndex(nameHash, AnimatorControllerParameterType::Int, "SetInteger");
    if (i >= 0) _values[static_cast<size_t>(i)].i = value;
}

int Animator::GetInteger(int nameHash) const {
    int i = ParameterIndex(nameHash, AnimatorControllerParameterType::Int, "GetInteger");
    return i >= 0 ? _values[static_cast<size_t>(i)].i : 0;
}

// The trigger is a flag, not a counter: setting it twice before a transition uses it has the
// effect of setting it once.
void Animator::SetTrigger(int nameHash) {
    int i = ParameterIndex(nameHash, AnimatorControllerParameterType::Trigger, "SetTrigger");
    if (i >= 0) _values[static_cast<size_t>(i)].b = true;
}

void Animator::ResetTrigger(int nameHash) {
    int i = ParameterIndex(nameHash, AnimatorControllerParameterType::Trigger, "ResetTrigger");
    if (i >= 0) _values[static_cast<size_t>(i)].b = false;
}

// ---- states -------------------------------------------------------------------------------

int Animator::layerCount() const {
    EnsureBuilt();
    return _built ? static_cast<int>(_built->layers.size()) : 0;
}

std::string Animator::GetLayerName(int layerIndex) const {
    // layerCount() also builds the state and gives 0 without a controller, so _built is not null
    // past this check.
    if (layerIndex < 0 || layerIndex >= layerCount()) return {};
    return _built->layers[static_cast<size_t>(layerIndex)].name;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    for (int i = 0; i < layerCount(); ++i)
        if (_built->layers[static_cast<size_t>(i)].name == layerName) return i;
    return -1;
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    EnsureBuilt();
    int count = layerCount();
    // A negative layer searches them all. With no controller, or a layer index past the end, the
    // loop body never runs and the call ends in the warning below.
    int first = layer < 0 ? 0 : layer, last = layer < 0 ? count - 1 : layer;
    for (int li = first; li <= last && li < count; ++li) {
        int state = _built->layers[static_cast<size_t>(li)].FindState(stateNameHash);
        if (state < 0) continue;
        // Replaces whatever was pending: the last Play before the update wins, and a default state
        // still waiting after a Restart is not entered.
        _layers[static_cast<size_t>(li)].pendingState = state;
        // NaN or infinity would spread into the layer's clock and into the pass numbers that
        // FireEvents converts to integers.
        _layers[static_cast<size_t>(li)].pendingTime =
            std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
        return;
    }
    Debug::LogWarning("Animator '" + gameObject().name() + "': Play: no state with hash " +
                          std::to_string(stateNameHash) +
                          (layer < 0 ? "" : " in layer " + std::to_string(layer)),
                      this);
}

// The caller must pass a valid layer index. A layer that has not entered a state yet gives a
// default-constructed info.
AnimatorStateInfo Animator::StateInfo(int layerIndex) const {
    AnimatorStateInfo info;
    const LayerState& l = _layers[static_cast<size_t>(layerIndex)];
    if (l.state < 0) return info;
    const AnimatorState& s =
        _built->layers[static_cast<size_t>(layerIndex)].states[static_cast<size_t>(l.state)];
    info.shortNameHash = s.nameHash;
    info.fullPathHash = s.fullPathHash;
    // Keeps counting past 1: 2.25 means two whole passes and a quarter of the third.
    info.normalizedTime = static_cast<float>(l.normalizedTime);
    info.length = s.Length();
    // The state's own speed; the animator's _speed is applied to the step in Advance and does not
    // show here.
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
    if (layerIndex < 0 || layerIndex >= layerCount()) return {};
    return StateInfo(layerIndex);
}

// ---- the update ---------------------------------------------------------------------------

void Animator::Advance(double deltaTime) {
    // Has to come before _advancing is set, because EnsureBuilt does nothing while the flag is up.
    EnsureBuilt();
    if (!_built) return;
    // While this is set _built and the vectors are not replaced, so the references held by
    // AdvanceLayer and EnterState survive any callback.
    _advancing = true;
    for (size_t i = 0; i < _layers.size(); ++i)
        AdvanceLayer(static_cast<int>(i), deltaTime * _speed);
    _advancing = false;
    // The remaining layers have finished their step on the old controller by now; the new one
    // enters its default states at the next Advance.
    if (_rebuildPending) Rebuild();
}

void Animator::AdvanceLayer(int layerIndex, double deltaTime) {
    LayerState& l = _layers[static_cast<size_t>(layerIndex)];
    if (l.pendingState >= 0) {
        int state = l.pendingState;
        // Cleared before entering, so that a Play made by a callback during EnterState is kept for
        // the next update instead of being wiped.
        l.pendingState = -1;
        EnterState(layerIndex, state, l.pendingTime);
        return;
    }
    if (l.state < 0) return;
    const AnimatorState& s =
        _built->layers[static_cast<size_t>(layerIndex)].states[static_cast<size_t>(l.state)];
    const double length = StateLength(s);
    // Event firing and exit times both need the interval covered by this step, not only its end.
    const double prev = l.normalizedTime;
    // A 2 s state at speed 1.5 stepped by 0.1 s moves on by 0.1 * 1.5 / 2 = 0.075.
    l.normalizedTime += deltaTime * s.speed / length;
    if (s.clip) {
        Sample(*s.clip, ClipTime(s, l.normalizedTime));
        FireEvents(*s.clip, s.loop, prev * length, l.normalizedTime * length, false);
    }
    // Runs after sampling, so behaviours see the new pose and can adjust it.
    CallBehaviours(layerIndex, UPDATE);
    // This also covers an object disabled during the step: Restart left `state` at -1 with the
    // default state pending, and FindTransition would index the states with -1.
    if (l.pendingState >= 0) return;  // a Play from an event or callback wins
    if (const AnimatorStateTransition* t = FindTransition(layerIndex, prev, l.normalizedTime)) {
        // Triggers are lowered before the exit and enter callbacks run, so one raised again by
        // those callbacks stays set for a later transition.
        ConsumeTriggers(*t);
        EnterState(layerIndex, t->destination, t->offset);
    }
}

void Animator::EnterState(int layerIndex, int state, double normalizedTime) {
    LayerState& l = _layers[static_cast<size_t>(layerIndex)];
    // Called while the layer still holds the old state and time, which is what the exit callbacks
    // are told.
    if (l.state >= 0) CallBehaviours(layerIndex, EXIT);
    l.state = state;
    l.normalizedTime = normalizedTime;
    const AnimatorState& s =
        _built->layers[static_cast<size_t>(layerIndex)].states[static_cast<size_t>(state)];
    if (s.clip) {
        // Entry is the point where lost targets are looked up again; Sample skips that search on
        // later frames.
        Bind(*s.clip, true);
        Sample(*s.clip, ClipTime(s, normalizedTime));
    }
    // The first pose is already applied when the enter callbacks run.
    CallBehaviours(layerIndex, ENTER);
    if (s.clip) {
        double at = normalizedTime * StateLength(s);
        // An empty interval with its start included fires just the events at the entry instant,
        // such as one at 0 when entering at 0. The next step excludes its start, so they do not
        // fire twice.
        FireEvents(*s.clip, s.loop, at, at, true);
    }
}

const AnimatorStateTransition* Animator::FindTransition(int layerIndex, double prevTime,
                                                        double time) const {
    // The layer must have a current state. Any-state transitions are tried before the state's own,
    // each list in order, and the first that fires wins, so list order is priority.
    const AnimatorControllerLayer& layer = _built->layers[static_cast<size_t>(layerIndex)];
    const int current = _layers[static_cast<size_t>(layerIndex)].state;
    const AnimatorState& s = layer.states[static_cast<size_t>(current)];
    auto fires = [&](const AnimatorStateTransition& t) {
        if (t.destination < 0) return false;
        if (t.destination == current && !t.canTransitionToSelf) return false;
        // With neither an exit time nor a condition it would fire on every update, so it is
        // ignored.
        if (!t.hasExitTime && t.conditions.empty()) return false;
        if (t.hasExitTime) {
            if (s.loop && t.exitTime < 1) {
                // Once per pass: the step must cross pass + exitTime.
                double now = std::floor(time - t.exitTime),
                       before = std::floor(prevTime - t.exitTime);
                // With exitTime 0.75, a step from 1.70 to 1.80 gives floors 0 and 1 and passes;
                // 1.80 to 1.90 gives 1 and 1 and does not. If the conditions fail at the crossing,
                // the next chance is at 2.75. A negative `now` means the first pass has not
                // reached the exit time.
                if (now < 0 || now <= before) return false;
            } else if (time < t.exitTime) {
                // For non-looping states, or exit times of 1 and more, the time is a threshold
                // counted from the start. Once it is passed, the transition stays eligible on
                // every update until its conditions hold.
                return false;
            }
        }
        return ConditionsHold(t);
    };
    for (auto& t : layer.anyStateTransitions)
        if (fires(t)) return &t;
    for (auto& t : s.transitions)
        if (fires(t)) return &t;
    return nullptr;
}

// All conditions must hold, and an empty list does. FindTransition lets an empty list through only
// together with an exit time.
bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        if (c.parameter < 0) return false;
        const ParameterValue& v = _values[static_cast<size_t>(c.parameter)];
        const bool isInt = _built->parameters[static_cast<size_t>(c.parameter)].type ==
                           AnimatorControllerParameterType::Int;
        const float number = isInt ? static_cast<float>(v.i) : v.f;
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                holds = v.b;
                break;
            case AnimatorConditionMode::IfNot:
                holds = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                holds = number > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = number < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // Integers are compared with the rounded threshold, so 2.9999 matches 3. Floats
                // must match exactly.
                holds = isInt ? v.i == static_cast<int>(std::lround(c.threshold))
                              : number == c.threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

// Lowers only the triggers this transition tests; others stay set. Values are shared by all layers
// and these run in order, so a later layer no longer sees the trigger in the same step.
void Animator::ConsumeTriggers(const AnimatorStateTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (c.parameter >= 0 && _built->parameters[static_cast<size_t>(c.parameter)].type ==
                                    AnimatorControllerParameterType::Trigger)
            _values[static_cast<size_t>(c.parameter)].b = false;
}

// ---- state behaviours ---------------------------------------------------------------------

Animator::StateBehaviours* Animator::BehavioursOf(int layer, int state) {
    for (auto& sb : _stateBehaviours)
        if (sb.layer == layer && sb.state == state) return &sb;
    return nullptr;
}

void Animator::CallBehaviours(int layerIndex, int phase) {
    // A clip may deactivate its own object mid-update, which restarts the layer.
    if (_layers[static_cast<size_t>(layerIndex)].state < 0) return;
    // Taken once, so every behaviour in this call gets the same values even if an earlier one
    // changes the layer.
    const AnimatorStateInfo info = StateInfo(layerIndex);
    // The layer's own behaviours come first. The state index is read before the first call, so a
    // callback cannot change whose behaviours run.
    for (int owner : {-1, _layers[static_cast<size_t>(layerIndex)].state}) {
        StateBehaviours* sb = BehavioursOf(layerIndex, owner);
        if (!sb) continue;
        for (size_t k = 0; k < sb->behaviours.size(); ++k) {
            StateMachineBehaviour& b = *sb->behaviours[k];
            if (phase == ENTER)
                b.OnStateEnter(*this, info, layerIndex);
            else if (phase == UPDATE)
                b.OnStateUpdate(*this, info, layerIndex);
            else
                b.OnStateExit(*this, info, layerIndex);
        }
    }
}

// ---- clips --------------------------------------------------------------------------------

Animator::ClipBinding& Animator::Bind(const AnimationClip& clip, bool refresh) {
    // Finds or creates the clip's entry and resolves each track to the object it drives. The
    // reference points into _bindings, so adding an entry for another clip may invalidate it.
    auto it = std::find_if(_bindings.begin(), _bindings.end(),
                           [&](const ClipBinding& b) { return b.clip == &clip; });
    if (it != _bindings.end()) {
        // A track that found nothing last time counts as stale too, so a child added later is
        // picked up when the state is next entered.
        bool stale = std::any_of(it->targets.begin(), it->targets.end(), [](const TrackTarget& t) {
            return !t.transform || (t.needsComponent && !t.component);
        });
        // Without `refresh` even a stale binding is returned; Sample passes over the targets that
        // are gone.
        if (!refresh || !stale) return *it;
    } else {
        _bindings.push_back({&clip, {}, false});
        it = _bindings.end() - 1;
    }
    ClipBinding& binding = *it;
    // Resets the targets but not `warned`, so resolving again does not repeat the message.
    binding.targets.assign(clip.tracks().size(), {});
    for (size_t i = 0; i < clip.tracks().size(); ++i) {
        const AnimationTrack& track = clip.tracks()[i];
        TrackTarget& target = binding.targets[i];
        Transform* t = track.path.empty() ? &transform() : transform().Find(track.path);
        if (t) {
            target.transform = t;
            for (auto& c : t->gameObject().components()) {
                // The first component that has the requested type and supports the property wins;
                // later matches are not driven.
                if (track.component && !c->GetType().IsA(*track.component)) continue;
                auto* color = dynamic_cast<IAnimatedColor*>(c.get());
                auto* sprite = dynamic_cast<IAnimatedSprite*>(c.get());
                bool fits = (track.property == AnimatedProperty::Color ||
                             track.property == AnimatedProperty::Alpha)
                                ? color != nullptr
                            : track.property == AnimatedProperty::Sprite ? sprite != nullptr
                            : track.property == AnimatedProperty::Enabled
                                ? dynamic_cast<Behaviour*>(c.get()) != nullptr
                                : true;
                if (!fits) continue;
                target.component = c.get();
                target.color = color;
                target.sprite = sprite;
                break;
            }
        }
        // These four are written through the transform or its game object, so finding no component
        // is not an error for them.
        target.needsComponent = track.property != AnimatedProperty::Position &&
                                track.property != AnimatedProperty::Rotation &&
                                track.property != AnimatedProperty::Scale &&
                                track.property != AnimatedProperty::Active;
        bool missing = !t || (target.needsComponent && !target.component);
        // One warning per clip: only the first track without a target is reported.
        if (missing && !binding.warned) {
            binding.warned = true;
            Debug::LogWarning("Animator '" + gameObject().name() + "': clip '" + clip.name() +
                                  "' track " + std::to_string(i) + " (" +
                                  PropertyName(track.property) + " of '" + track.path + "'" +
                                  (track.component ? " " + track.component->name : "") +
                                  "): nothing to animate there",
                              this);
        }
    }
    return binding;
}

void Animator::Sample(const AnimationClip& clip, float time) {
    ClipBinding& binding = Bind(clip, false);
    for (size_t i = 0; i < clip.tracks().size() && i < binding.targets.size(); ++i) {
        const AnimationTrack& track = clip.tracks()[i];
        TrackTarget& target = binding.targets[i];
        Transform* t = target.transform.get();
        // The target object is gone or was never found; the other tracks still play.
        if (!t) continue;
        Component* c = target.component.get();
        switch (track.property) {
            case AnimatedProperty::Position:
                t->SetLocalPosition(Override(t->localPosition(), track.channels, time));
                break;
            case AnimatedProperty::Rotation:
                t->SetLocalEulerAngles(Override(t->localEulerAngles(), track.channels, time));
                break;
            case AnimatedProperty::Scale:
                t->SetLocalScale(Override(t->localScale(), track.channels, time));
                break;
            case AnimatedProperty::Color:
            case AnimatedProperty::Alpha: {
                // target.color is a raw pointer that is valid only while the component lives, so
                // `c` is tested first.
                if (!c || !target.color) break;
                // Read, changed and written back, so that channels without a curve keep their
                // current value.
                Color col = target.color->GetAnimatedColor();
                const AnimationCurve* ch = track.channels;
                if (track.property == AnimatedProperty::Alpha) {
                    // An alpha track keeps its curve in channel 0, whereas a colour track has
                    // alpha in channel 3.
                    if (!ch[0].empty()) col.a = ch[0].Evaluate(time);
                } else {
                    if (!ch[0].empty()) col.r = ch[0].Evaluate(time);
                    if (!ch[1].empty()) col.g = ch[1].Evaluate(time);
                    if (!ch[2].empty()) col.b = ch[2].Evaluate(time);
                    if (!ch[3].empty()) col.a = ch[3].Evaluate(time);
                }
                target.color->SetAnimatedColor(col);
                break;
            }
            case AnimatedProperty::Sprite: {
                int k = SteppedIndex(track.sprites, time);
                // A negative index means there is no key to apply, and the current sprite stays.
                if (c && target.sprite && k >= 0)
                    target.sprite->SetAnimatedSprite(track.sprites[static_cast<size_t>(k)].second);
                break;
            }
            case AnimatedProperty::Active: {
                int k = SteppedIndex(track.flags, time);
                // This may switch off the animator's own object, which runs OnDisable and perhaps
                // Restart inside this loop. Restart leaves _bindings alone, so `binding` stays
                // valid for the remaining tracks.
                if (k >= 0) t->gameObject().SetActive(track.flags[static_cast<size_t>(k)].second);
                break;
            }
            case AnimatedProperty::Enabled: {
                int k = SteppedIndex(track.flags, time);
                if (auto* b = dynamic_cast<Behaviour*>(c); b && k >= 0)
                    b->SetEnabled(track.flags[static_cast<size_t>(k)].second);
                break;
            }
        }
    }
}

// Covers the interval after fromTime up to and including toTime, in seconds. An event at 0.5 fires
// in the step from 0.4 to 0.5 and not again from 0.5 to 0.6. includeStart adds fromTime itself.
void Animator::FireEvents(const AnimationClip& clip, bool loop, double fromTime, double toTime,
                          bool includeStart) {
    const auto& events = clip.events();
    // A state running backwards has toTime before fromTime and fires nothing.
    if (events.empty() || toTime < fromTime) return;
    const double length = clip.length();
    auto send = [&](const AnimationEvent& e, double at) {
        if ((at > fromTime || (includeStart && at >= fromTime)) && at <= toTime) SendEvent(e, clip);
    };
    if (!loop || length <= 0) {
        // A clip that does not loop plays each event once, and none after its end.
        double a = std::min(fromTime, length), b = std::min(toTime, length);
        // With length 1, a step from 0.9 to 1.2 is cut to 0.9 to 1.0 and still fires an event at
        // 1.0. The next, 1.2 to 1.4, is cut to 1.0 and 1.0 and ends here. Entering past the end
        // also fires nothing, because `a` then differs from fromTime.
        if (a == b && !(includeStart && a == fromTime)) return;
        fromTime = a;
        toTime = b;
        for (auto& e : events) send(e, e.time);
        return;
    }
    // A long step can span several passes, and each repeats the events. With length 1, going from
    // 0.9 to 2.1 visits passes 0 to 2, so an event at 0 fires at 1.0 and 2.0.
    const auto firstPass = static_cast<long long>(std::floor(fromTime / length));
    const auto lastPass = static_cast<long long>(std::floor(toTime / length));
    for (long long pass = firstPass; pass <= lastPass; ++pass)
        for (auto& e : events) send(e, static_cast<double>(pass) * length + e.time);
}

void Animator::SendEvent(const AnimationEvent& e, const AnimationClip& clip) {
    GameObject& go = gameObject();
    bool received = false;
    // By index: a receiver may add components to this object while we walk them.
    for (size_t i = 0; i < go.components().size(); ++i) {
        Component& c = *go.components()[i];
        // Every component of this object that has the operation is called, not just the first;
        // children are not searched.
        if (const OperationInfo* op = c.GetType().FindOperation(e.operation)) {
            op->call(c, e.arg);
            received = true;
        }
    }
    if (received) return;
    // Shares the flag with missing track targets, so a clip logs one warning in all until the next
    // Rebuild.
    ClipBinding& binding = Bind(clip, false);
    if (binding.warned) return;
    binding.warned = true;
    Debug::LogWarning("Animator '" + go.name() + "': animation event '" + e.operation +
                          "' of clip '" + clip.name() + "' has no receiver",
                      this);
}

}  // namespace engine
