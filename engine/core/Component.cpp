/*
 * Forwards transform() to the owning GameObject, which must already be set.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return _gameObject->transform();
}

}  // namespace engine
