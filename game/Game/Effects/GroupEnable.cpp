/*
 * Sets one enabled state on all listed renderers that still exist; despite the list's name, true
 * switches them on.
 */
#include "Game/Effects/GroupEnable.h"

RONDO_REGISTER(GroupEnable);

void GroupEnable::Reflect(engine::TypeBuilder& t) {
    t.Field("toDisable", &GroupEnable::toDisable)
        .Operation("EnableAll", &GroupEnable::SetEnableAll);
}

void GroupEnable::SetEnableAll(bool value) {
    for (auto& r : toDisable)
        if (engine::Renderer* renderer = r.get()) renderer->SetEnabled(value);
}
