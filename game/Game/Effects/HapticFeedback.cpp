/*
 * Plays the fixed tap and goal vibrations; with the option off, the short-circuit returns false
 * without reaching Rumble.
 */
#include "Game/Effects/HapticFeedback.h"

#include "Game/Effects/OptionsInForce.h"
#include "engine/platform/Rumble.h"

bool HapticFeedback::Tap() {
    return OptionsInForce::Haptics() && engine::Rumble::Play(TAP_STRENGTH, TAP_MS);
}

bool HapticFeedback::GoalHit() {
    return OptionsInForce::Haptics() && engine::Rumble::Play(GOAL_STRENGTH, GOAL_MS);
}
