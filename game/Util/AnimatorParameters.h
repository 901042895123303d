/*
 * Turns parameter names into integer constants at compile time, so that no string is hashed when a
 * parameter is used. Each string must match the parameter's name in the controller exactly,
 * because a hash does not show which text it came from.
 */
#pragma once
// Hashes of the animation state-machine parameters the game drives, by name.

#include "engine/core/Hash.h"

class AnimatorParameters {
public:
    static constexpr int Hit = engine::StringToHash("Hit");
    static constexpr int Dragged = engine::StringToHash("Dragged");
    static constexpr int LoopTime = engine::StringToHash("LoopTime");
    static constexpr int Active = engine::StringToHash("Active");
    static constexpr int Emit = engine::StringToHash("Emit");
    static constexpr int Rotate = engine::StringToHash("Rotate");
    static constexpr int Jump = engine::StringToHash("Jump");
    static constexpr int Slide = engine::StringToHash("Slide");
    static constexpr int Pass = engine::StringToHash("Pass");
    // The hashed text has a space that the constant's name lacks; the text is what has to match.
    static constexpr int ReflectL = engine::StringToHash("Reflect Left");
    static constexpr int ReflectR = engine::StringToHash("Reflect Right");
    static constexpr int Moved = engine::StringToHash("Moved");
    static constexpr int Pulse = engine::StringToHash("Pulse");
    static constexpr int Disabled = engine::StringToHash("Disabled");
    static constexpr int Audio = engine::StringToHash("Audio");
    static constexpr int Wait = engine::StringToHash("Wait");
    static constexpr int Continue = engine::StringToHash("Continue");
    static constexpr int Reload = engine::StringToHash("Reload");
    // Hashed with its space, like the two reflect parameters above.
    static constexpr int LevelSelect = engine::StringToHash("Level Select");
};
