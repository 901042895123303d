#include "engine/core/Object.h"

#include "engine/core/EngineInternal.h"
#include "engine/core/Reflection.h"

namespace engine {

namespace {
// Objects made while an engine runs number from 1 in that engine, so ids (and what hangs on
// them: contact order, particle seeds) do not depend on earlier engines in the process. Objects
// made with no engine running count down from -1 and never meet an engine's ids.
int g_nextDetachedId = -1;

int NextInstanceId() {
    return Engine::HasCurrent() ? EngineCore::Current().nextInstanceId++ : g_nextDetachedId--;
}
}  // namespace

Object::Object() : Object(std::string{}) {}

Object::Object(std::string name)
    : _name(std::move(name)),
      _instanceId(NextInstanceId()),
      _life(std::make_shared<detail::Life>()) {
    _life->object = this;
}

Object::Object(const Object& other) : Object(other._name) {}

Object& Object::operator=(const Object& other) {
    _name = other._name;
    return *this;
}

Object::~Object() {
    _life->object = nullptr;
}

const TypeInfo& Object::StaticType() {
    static const TypeInfo& info = TypeInfo::Build<Object, Object>("Object");
    return info;
}

const TypeInfo& Object::GetType() const {
    return StaticType();
}

}  // namespace engine
