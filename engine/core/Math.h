/*
 * Supplies the small value types and scalar helpers for geometry and colour. Operators return new
 * values, and the compound assignments change the object in place. Rotations are built from
 * degrees by AngleAxis and Euler, combined with the quaternion product and applied to a vector
 * with operator*, which expects unit length. The Lerp functions of the vector and colour types do
 * not limit t, whereas Mathf::Lerp does. Equality is exact, component by component, so results of
 * rounding rarely suit it.
 */
#pragma once
// Plain value types of the engine: vectors, quaternions, colours, rectangles.
// All float, as the game's authored data is; clocks elsewhere are double.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

constexpr float PI = 3.14159265358979323846f;
// Multiply degrees by this to get radians: 180 becomes PI. The trigonometric functions below work
// in radians, the public angles in degrees.
constexpr float DEG2RAD = PI / 180.0f;
constexpr float RAD2DEG = 180.0f / PI;

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vector2&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when lengths are only compared; compare it with a squared limit.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    // A vector of length 1e-5 or less gives zero instead of a division by almost nothing, so the
    // result is not certain to have length 1.
    Vector2 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? *this / m : Vector2{};
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    // t outside 0 to 1 extrapolates: from 0 to 10, t = 1.5 gives 15.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
};
constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // The conversions work implicitly in both directions, and going to 2D drops z: (1, 2, 3)
    // passed through a Vector2 comes back as (1, 2, 0).
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: a 2D point converts to 3D
    constexpr operator Vector2() const { return {x, y}; }   // NOLINT

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? *this / m : Vector3{};
    }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order matters, as swapping a and b flips the sign. right() crossed with up() gives
    // forward(): z = 1 * 1 - 0 * 0 = 1.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
};
constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

// A rotation with vector part x, y, z and scalar part w. The default, w = 1, is the identity.
// Rotating and inverting assume unit length.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Compares components, not rotations: q and its negation turn vectors the same way but are
    // unequal.
    constexpr bool operator==(const Quaternion&) const = default;

    static constexpr Quaternion identity() { return {}; }
    // The axis may have any length above the Normalized threshold. The half angle is what the
    // quaternion form needs: 90 degrees about forward() uses 45, giving about (0, 0, 0.707,
    // 0.707).
    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        Vector3 n = axis.Normalized();
        float h = degrees * DEG2RAD * 0.5f, s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    // Rotation by Z, then X, then Y degrees: content writes Euler angles in this order.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
        // In a product the right factor acts first, so Z stands last. Reordering the factors
        // changes the rotation whenever more than one angle is involved.
        return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) *
               AngleAxis(zDeg, Vector3::forward());
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }

    // Composition: (a * b) * v equals a * (b * v) for unit quaternions, so a parent's rotation
    // goes on the left of a child's. The product does not commute.
    constexpr Quaternion operator*(Quaternion q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Rotates v without building a matrix, using two cross products. For 90 degrees about
    // forward() and v = (1, 0, 0): t is (0, 1.414, 0), t * w is (0, 1, 0) and the last cross
    // product is (-1, 0, 0), which sum with v to (0, 1, 0). A quaternion that is not unit length
    // would also distort the vector.
    Vector3 operator*(Vector3 v) const {
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    // This is the conjugate, which equals the inverse only at unit length; call Normalized first
    // if rounding has built up.
    constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }
    // Falls back to the identity when the length is almost zero, so the result is still a usable
    // rotation.
    Quaternion Normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        return m > 1e-8f ? Quaternion{x / m, y / m, z / m, w / m} : Quaternion{};
    }
    // For unit quaternions, a value near 1 or near -1 means almost the same rotation, because q
    // and -q are equivalent.
    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Euler angles in degrees, each in [0, 360).
    Vector3 EulerAngles() const {
        // fmod keeps the sign, so -90 stays -90 and then becomes 270. Values within 1e-4 of 360
        // snap to 0, so a tiny negative rounding error does not show up as almost a full turn.
        auto wrap = [](float d) {
            d = std::fmod(d, 360.0f);
            if (d < 0) d += 360.0f;
            if (d >= 360.0f - 1e-4f) d = 0;
            return d;
        };
        // Sine of the X angle, for the same Y, X, Z composition that Euler builds. Rounding can
        // push it just past 1, where asin would return NaN, so the next line answers 90 or -90
        // there. X thus lies between -90 and 90 before wrapping, and -30 is reported as 330.
        float sinX = 2.0f * (w * x - y * z);
        float ex = std::abs(sinX) >= 1 ? std::copysign(90.0f, sinX) : std::asin(sinX) * RAD2DEG;
        float ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * RAD2DEG;
        float ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * RAD2DEG;
        return {wrap(ex), wrap(ey), wrap(ez)};
    }
};

// Channels are plain floats that no operator clamps, so sums and products may leave the 0 to 1
// range. The default is opaque black.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // Multiplies channel by channel, alpha included, so tinting with white() leaves a colour
    // unchanged.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // Written with y + x * -1 because Color has no subtraction. Alpha is blended as well.
    static constexpr Color Lerp(Color x, Color y, float t) { return x + (y + x * -1.0f) * t; }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // From 0xRRGGBB or 0xRRGGBBAA written as a hex string ("#ff8800", "#ff880080").
    static bool TryParseHtml(const char* text, Color& out);
};

// Position is the corner with the lowest x and y as long as width and height are not negative.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr bool operator==(const Rect&) const = default;
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    // The low edges belong to the rectangle and the high edges do not, so rectangles side by side
    // never both claim a point. With x = 0 and width = 10, x = 0 is inside and 10 is outside. A
    // width or height of zero contains nothing.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

// World-space axis-aligned bounds.
struct Bounds {
    // extents are half sizes: center 5 with extent 2 spans 3 to 7, and size() gives 4.
    Vector3 center, extents;
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    constexpr Vector3 size() const { return extents * 2.0f; }
    // Tests x and y only, whatever the z of the point. Unlike Rect, both edges count as inside.
    constexpr bool Contains(Vector3 p) const {
        return p.x >= center.x - extents.x && p.x <= center.x + extents.x &&
               p.y >= center.y - extents.y && p.y <= center.y + extents.y;
    }
};

namespace Mathf {
// Expects lo <= hi; with the bounds reversed the result is hi, because the upper bound is applied
// last.
inline float Clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
// t is limited first, so the result stays between a and b up to rounding; use LerpUnclamped to go
// beyond them.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// floor rather than truncation makes negative input wrap upwards: Repeat(-1, 3) is -1 - (-1 * 3) =
// 2. The clamp absorbs rounding at the ends, so the result can equal length itself. length must be
// positive, since it is the divisor.
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
}  // namespace Mathf

}  // namespace engine
