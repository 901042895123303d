/*
 * Asks the player's option first, so with haptics off Rumble is not called and the result is
 * false.
 */
#include "UI/HapticFeedback.h"

#include "UI/PlayerOptions.h"
#include "engine/platform/Rumble.h"

bool HapticFeedback::Tap() {
    return PlayerOptions::Haptics() && engine::Rumble::Play(TAP_STRENGTH, TAP_MS);
}

bool HapticFeedback::GoalHit() {
    return PlayerOptions::Haptics() && engine::Rumble::Play(GOAL_STRENGTH, GOAL_MS);
}
