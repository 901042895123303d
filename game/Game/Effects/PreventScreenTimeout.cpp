/*
 * Turns screen sleep off on enable; disabling returns to the system setting, whatever timeout was
 * set before.
 */
#include "Game/Effects/PreventScreenTimeout.h"

#include "engine/core/Application.h"

RONDO_REGISTER(PreventScreenTimeout);

void PreventScreenTimeout::OnEnable() {
    engine::Application::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
}

void PreventScreenTimeout::OnDisable() {
    engine::Application::SetSleepTimeout(engine::SleepTimeout::SystemSetting);
}
