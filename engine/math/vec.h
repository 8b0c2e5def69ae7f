/*
 * Small float vectors passed by value, with the arithmetic that geometry code is written in. The
 * short operators are inline; those that lean on the scalar helpers are only declared here. Vec2
 * compares exactly but Vec3 within a tolerance, so two Vec3 can each equal a third without
 * equalling each other.
 */
#pragma once
// Vectors. Left-handed, +Y up, +Z forward, +X right.
#include <cmath>

namespace engine {

// Two points closer than this (squared distance) count as equal.
inline constexpr float kEqualSqrDistance = 9.9999994e-11f;
// Vectors shorter than this normalise to zero.
inline constexpr float kNormalizeEpsilon = 1e-5f;

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Exact, component by component, with no tolerance as Vec3 has.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // There is no range check: an index other than 0 or 1 gives z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    // Approximate equality: squared distance below kEqualSqrDistance.
    bool operator==(const Vec3& o) const;
    // Follows the tolerance of ==: points 0.000005 apart (2.5e-11 squared) are equal, points
    // 0.00002 apart (4e-10 squared) are not.
    bool operator!=(const Vec3& o) const { return !(*this == o); }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vec3 normalized() const {
        float m = magnitude();
        // A vector too short to have a dependable direction gives zero, so a caller that needs
        // unit length must allow for that result.
        return m > kNormalizeEpsilon ? *this / m : Vec3::zero();
    }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the arguments sets the sign: right x up gives forward, (1,0,0) x (0,1,0) = (0,0,1),
// and swapping them gives back.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
float distance(Vec3 a, Vec3 b);
Vec3 lerp(Vec3 a, Vec3 b, float t);          // t clamped to [0, 1]
Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t);
// Lands exactly on target once it is within maxDelta, so repeated steps end there instead of
// swinging around it.
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
// Angle between two directions in degrees, 0..180.
float angle(Vec3 from, Vec3 to);

// Four floats as shaders take them: tangents with their handedness, homogeneous points.
struct Vec4 {
    // w starts at 0, so a homogeneous point has to set it to 1.
    float x = 0, y = 0, z = 0, w = 0;
};

}  // namespace engine
