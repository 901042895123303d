#pragma once
// Display colours of the ball colours.

#include <array>

#include "Game/Timing/ColorType.h"
#include "engine/core/Math.h"

class Colored {
public:
    static constexpr engine::Color GREY{0.5f, 0.5f, 0.5f, 1};
    static constexpr engine::Color YELLOW{1, 0.921568632f, 0.0156862754f, 1};

    // Indexed by ColorType: White is grey moved a quarter of the way to black, Orange lies
    // halfway between yellow and red.
    static constexpr std::array<engine::Color, 4> colorMap{
        engine::Color::Lerp(GREY, engine::Color::black(), 0.25f), engine::Color::red(),
        engine::Color::Lerp(YELLOW, engine::Color::red(), 0.5f), engine::Color::black()};

    // The display colour; a value outside the enumeration reads as White.
    static engine::Color GetColor(ColorType coloredType);
};
