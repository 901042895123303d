#include "engine/core/Object.h"

#include "engine/core/Reflection.h"

namespace engine {

namespace {
int g_nextInstanceId = 1;
}

Object::Object() : Object(std::string{}) {}

Object::Object(std::string name)
    : _name(std::move(name)),
      _instanceId(g_nextInstanceId++),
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
