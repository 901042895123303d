/*
 * Overwrites the world rotation with identity each frame, cancelling any inherited turn.
 */
#include "Game/Effects/KeepStraight.h"

#include "engine/core/GameObject.h"

RONDO_REGISTER(KeepStraight);

void KeepStraight::Update() {
    transform().SetRotation(engine::Quaternion::identity());
}
