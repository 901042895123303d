#pragma once
// An event bound in content: a list of (target object, operation name, argument) called in
// order, plus listeners added in code.
//   "onClick": [{"target": {"ref": 12}, "operation": "Reload"},
//               {"target": {"ref": 3}, "operation": "SetActive", "arg": false}]

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Reflection.h"

namespace engine {

class ContentEvent {
public:
    struct Call {
        Ref<Object> target;
        std::string operation;
        OperationArg arg;
    };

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
