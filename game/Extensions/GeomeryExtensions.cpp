/*
 * Applies absolute value and sign to each vector component on its own, the tolerant sign falling
 * back on the plain one outside its band.
 */
#include "Extensions/GeomeryExtensions.h"

#include <cmath>

#include "Extensions/NumberExtensions.h"

namespace {
float SignOf(float v) {
    return v < 0 ? -1.0f : 1.0f;
}

float SignOf(float v, float tolerance) {
    // The band includes its ends: with tolerance 0.5, both 0.5 and -0.5 give 0, while 0.75 gives
    // 1.
    if (NumberExtensions::IsBetween(v, -tolerance, tolerance)) return 0.0f;
    return SignOf(v);
}
}  // namespace

engine::Vector2 GeomeryExtensions::Abs(engine::Vector2 vector) {
    return {std::abs(vector.x), std::abs(vector.y)};
}

engine::Vector2 GeomeryExtensions::Sign(engine::Vector2 vector) {
    return {SignOf(vector.x), SignOf(vector.y)};
}

engine::Vector2 GeomeryExtensions::Sign(engine::Vector2 vector, float tolerance) {
    return {SignOf(vector.x, tolerance), SignOf(vector.y, tolerance)};
}
