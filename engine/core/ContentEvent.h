#pragma once
// An event bound in content: a list of (receiver, operation name, argument) called in order,
// plus listeners added in code.
//   "onClick": [{"target": {"ref": 12}, "operation": "Reload"},
//               {"target": {"ref": 3}, "component": "Menu", "operation": "SetActive",
//                "arg": false}]
//
// A call reaches exactly one operation of one component (or asset): the target itself when the
// reference names a component, else the component of the target object that has the operation
// (`component` names its type when more than one has it). A game object's own operations are
// never in reach, so a component operation called SetActive is the component's. A call whose
// receiver cannot be told is refused when the file is read.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Reflection.h"

namespace engine {

class ContentEvent {
public:
    struct Call {
        Ref<Object> target;  // the receiver once the file is read
        std::string operation;
        OperationArg arg;
        std::string component;  // the receiver's type (or a base's), when authored
    };

    // The component or asset that `call` reaches from `target`, or null with `why` saying why
    // not (no such component, no such operation, two components that have it).
    static Object* Receiver(Object* target, const Call& call, std::string& why);

    void Invoke() const { Invoke(OperationArg{}); }
    // Calls authored without an "arg" receive `dynamicArg` (an event that carries a value).
    void Invoke(const OperationArg& dynamicArg) const;
    [[nodiscard]] Subscription AddListener(std::function<void()> listener) {
        return _listeners.Subscribe(std::move(listener));
    }
    std::vector<Call>& calls() { return _calls; }
    const std::vector<Call>& calls() const { return _calls; }

    ContentEvent() = default;
    ContentEvent(const ContentEvent& o) : _calls(o._calls) {}
    ContentEvent& operator=(const ContentEvent& o) {
        _calls = o._calls;
        return *this;
    }

private:
    std::vector<Call> _calls;
    Event<> _listeners;
};

template <>
struct FieldTraits<ContentEvent> {
    static constexpr bool HAS_REFS = true;
    static void Read(ContentEvent& e, const Json& j, LoadContext& ctx);
    static void Remap(ContentEvent& e, const RefRemap& map);
};

}  // namespace engine
