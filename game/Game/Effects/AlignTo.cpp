/*
 * Places the object once, in Start, so later moves of the target are not followed; without a
 * target it stays put.
 */
#include "Game/Effects/AlignTo.h"

#include "engine/core/GameObject.h"

RONDO_REGISTER(AlignTo);

void AlignTo::Reflect(engine::TypeBuilder& t) {
    t.Field("alignTo", &AlignTo::alignTo).Field("anchor", &AlignTo::anchor);
}

void AlignTo::Start() {
    engine::GameObject* target = alignTo.get();
    if (!target) return;
    engine::Vector3 at = target->transform().TransformPoint({anchor.x, anchor.y, 0});
    engine::Vector3 here = transform().position();
    transform().SetPosition({at.x, at.y, here.z});
}
