/*
 * Compares numbers, vectors and rotations within a tolerance, wraps numbers by a modulus, counts
 * bits and interpolates over a range. The vector comparisons apply the scalar one per component,
 * so they test a box and not a distance.
 */
#include "Extensions/NumberExtensions.h"

#include <bit>
#include <cmath>

bool NumberExtensions::EqualsTolerance(float compare, float to, float tolerance) {
    return std::abs(compare - to) <= tolerance;
}

bool NumberExtensions::EqualsTolerance(double compare, double to, double tolerance) {
    return std::abs(compare - to) <= tolerance;
}

bool NumberExtensions::EqualsTolerance(engine::Vector2 v1, engine::Vector2 v2, float tolerance) {
    return EqualsTolerance(v1.x, v2.x, tolerance) && EqualsTolerance(v1.y, v2.y, tolerance);
}

bool NumberExtensions::EqualsTolerance(engine::Vector3 v1, engine::Vector3 v2, float tolerance) {
    return EqualsTolerance(v1.x, v2.x, tolerance) && EqualsTolerance(v1.y, v2.y, tolerance) &&
           EqualsTolerance(v1.z, v2.z, tolerance);
}

bool NumberExtensions::EqualsTolerance(engine::Quaternion q1, engine::Quaternion q2,
                                       float tolerance) {
    // Unit quaternions q and -q describe the same rotation but have dot product -1, hence the
    // absolute value.
    return std::abs(engine::Quaternion::Dot(q1, q2)) > 1.0f - tolerance;
}

int NumberExtensions::Wrap(int number, int mod) {
    if (mod == 0) return 0;  // no remainder exists; keep the caller out of a division fault
    // The remainder keeps the sign of the dividend: -5 % 4 is -1, and adding 4 gives 3.
    return number % mod + (number < 0 ? mod : 0);
}

float NumberExtensions::Wrap(float number, float mod) {
    if (mod == 0) return 0;
    return std::fmod(number, mod) + (number < 0 ? mod : 0);
}

int NumberExtensions::NumBits(int32_t value) {
    // std::popcount accepts only unsigned types; the cast keeps the bit pattern, so -1 counts 32.
    return std::popcount(static_cast<uint32_t>(value));
}

float NumberExtensions::Lerp(engine::Vector2 range, float t) {
    return engine::Mathf::Lerp(range.x, range.y, t);
}
