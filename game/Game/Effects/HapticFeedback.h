#pragma once
// The game's vibrations: a short tick for a tap that acts on a piece, a firmer one when a goal
// catches a ball (as it lights up on the drawn clock). Only while the player's option is on
// (OptionsInForce::Haptics) and only on touch devices (engine::Rumble does nothing on desktop).

class HapticFeedback {
public:
    static constexpr float TAP_STRENGTH = 0.35f;
    static constexpr int TAP_MS = 18;
    static constexpr float GOAL_STRENGTH = 0.6f;
    static constexpr int GOAL_MS = 40;

    // True when a vibration was asked for and played.
    static bool Tap();
    static bool GoalHit();
};
