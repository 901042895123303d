/*
 * Replaces the object's local position with the one stored for its direction.
 */
#include "Game/Effects/RotatedLocalPosition.h"
#include "engine/core/GameObject.h"

void RotatedLocalPosition::ApplyDirection(engine::GameObject& object, Direction direction) const {
    object.transform().SetLocalPosition(GetAsset(direction));
}

RONDO_REGISTER(RotatedLocalPosition);
