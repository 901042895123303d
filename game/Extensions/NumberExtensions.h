#pragma once
// Tolerant comparisons and small integer helpers shared by the whole game.

#include <cstdint>

#include "engine/core/Math.h"

class NumberExtensions {
public:
    // |compare - to| <= tolerance: a difference equal to the tolerance counts as equal.
    static bool EqualsTolerance(float compare, float to, float tolerance);
    static bool EqualsTolerance(double compare, double to, double tolerance);
    // Every component differs by at most `tolerance`.
    static bool EqualsTolerance(engine::Vector2 v1, engine::Vector2 v2, float tolerance);
    static bool EqualsTolerance(engine::Vector3 v1, engine::Vector3 v2, float tolerance);
    // |dot(q1, q2)| > 1 - tolerance, so a rotation equals its negated quaternion.
    static bool EqualsTolerance(engine::Quaternion q1, engine::Quaternion q2, float tolerance);

    // `value` in the closed interval between the bounds, given in either order.
    template <class V>
    static bool IsBetween(V value, V lowerBound, V upperBound) {
        if (upperBound < lowerBound) return value >= upperBound && value <= lowerBound;
        return value >= lowerBound && value <= upperBound;
    }

    // Remainder with the sign of `number`, plus `mod` when `number` is negative:
    // Wrap(-1, 4) is 3 and Wrap(-4, 4) is 4, not 0.
    static int Wrap(int number, int mod);
    static float Wrap(float number, float mod);

    // Set bits of the 32-bit value.
    static int NumBits(int32_t value);

    // From range.x to range.y with t clamped to [0, 1].
    static float Lerp(engine::Vector2 range, float t);
};
